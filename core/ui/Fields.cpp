/*
 * Moves values between Qt controls and plain numbers or texts. Zero is written as an empty field,
 * which reads back as 0. A tag or index a pop-up does not have leaves its selection as it is.
 */
#include "core/ui/Fields.h"

#include "core/locale/Localizable.h"
#include "core/text/DecimalText.h"
#include "core/time/DateText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPalette>

namespace orv {

void selectTag(QComboBox *popup, qint64 tag)
{
    const int i = popup->findData(tag);
    if (i >= 0)
        popup->setCurrentIndex(i);
}

// Without a selection currentData() is invalid and this gives 0, the same as a real tag 0.
qint64 selectedTag(const QComboBox *popup) { return popup->currentData().toLongLong(); }

void selectPopupIndex(QComboBox *popup, qint64 index)
{
    if (index >= 0 && index < popup->count())
        popup->setCurrentIndex(int(index));
}

qint64 selectedPopupIndex(const QComboBox *popup) { return popup->currentIndex(); }

void setFieldString(QLineEdit *field, const QString &text) { field->setText(text); }

QString fieldString(const QLineEdit *field) { return field->text(); }

void setFieldLong(QLineEdit *field, qint64 value) { field->setText(value == 0 ? QString() : QString::number(value)); }

double germanDouble(const QString &text)
{
    QString s = text.trimmed();
    // The points must go before the comma becomes one, or the decimal mark would be dropped too.
    s.remove(u'.');
    s.replace(u',', u'.');
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok)
        return d;
    // Like a C conversion: the leading number counts, rubbish reads 0.
    qsizetype n = 0;
    while (n < s.size() && (s.at(n).isDigit() || s.at(n) == u'.' || (n == 0 && (s.at(n) == u'-' || s.at(n) == u'+'))))
        ++n;
    return s.left(n).toDouble();
}

double fieldDouble(const QLineEdit *field) { return germanDouble(field->text()); }

void setFieldDouble(QLineEdit *field, double value) { field->setText(value == 0.0 ? QString() : decimalText(value)); }

void setFieldEnabledColor(QLineEdit *field, bool enabled)
{
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text,
                 field->palette().color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    field->setPalette(pal);
}

void showView(QWidget *view, bool show) { view->setVisible(show); }

void enableView(QWidget *control, bool flag) { control->setEnabled(flag); }

} // namespace orv
