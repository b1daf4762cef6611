/*
 * Lets the user edit the travel entries of one document line. The constructor builds the text
 * fields and the pop-ups, whose items carry a number as data; openEditVostek fills them from the
 * line and keeps its handle in line_, and ok writes them back through that handle. The reading
 * list in openEditVostek and the writing list in ok name the same keys and must stay in step, or
 * an entry would be shown but not stored. confirmed_ carries the outcome from ok to
 * openEditVostek, which returns it after the modal run.
 */
#include "modules/extras/ui/ClEditVostek.h"

#include "core/record/Accessors.h"
#include "modules/extras/VoucherRows.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {

QLineEdit *vostekField(const QString &name, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(name);
    return field;
}

// A pop-up whose items carry their tags.
QComboBox *vostekPopup(const QString &name, const QList<std::pair<int, QString>> &items, QWidget *parent)
{
    auto *popup = new QComboBox(parent);
    popup->setObjectName(name);
    for (const auto &[tag, title] : items)
        popup->addItem(title, tag);
    return popup;
}

// findData gives -1 for a tag that no item carries, and qMax turns that into row 0. A line holding
// tag 9 for rlfPopup therefore shows "ohne", and OK then stores 0 in place of the 9.
void selectTag(QComboBox *popup, qint64 tag) { popup->setCurrentIndex(qMax(0, popup->findData(int(tag)))); }

} // namespace

ClEditVostek::ClEditVostek(QWidget *parent) : ClDialog(QStringLiteral("EditVostek"), parent)
{
    setWindowTitle(QStringLiteral("Reisedaten der Position"));
    auto *form = new QFormLayout;
    gruppeField = vostekField(QStringLiteral("gruppeField"), this);
    guideField = vostekField(QStringLiteral("guideField"), this);
    abfahrtField = vostekField(QStringLiteral("abfahrtField"), this);
    ankunftField = vostekField(QStringLiteral("ankunftField"), this);
    diversesField = vostekField(QStringLiteral("diversesField"), this);
    bezahlungPopup = vostekPopup(
        QStringLiteral("bezahlungPopup"),
        {{0, QStringLiteral("über Rechnung an o.g. Adresse")}, {1, QStringLiteral("Barzahlung vor Ort")}}, this);
    // The tag is stored, not the row, so the last item can carry vostek::kNoExtras instead of its
    // position. The item with tag 0 has to stay first, because selectTag falls back on row 0.
    extrasPopup = vostekPopup(QStringLiteral("extrasPopup"),
                              {{0, QStringLiteral("Extras und Getränke vor Ort bar")},
                               {1, QStringLiteral("inklusive Kaffee/Tee")},
                               {2, QStringLiteral("inklusive Wasser")},
                               {3, QStringLiteral("15 min vor Beginn vor Ort")},
                               {4, QStringLiteral("20 min vor Beginn vor Ort")},
                               {5, QStringLiteral("25 min vor Beginn vor Ort")},
                               {6, QStringLiteral("30 min vor Beginn, Bestätigung der Schule")},
                               {int(vostek::kNoExtras), QStringLiteral("keine Extras-Zeile")}},
                              this);
    rlfPopup = vostekPopup(QStringLiteral("rlfPopup"),
                           {{0, QStringLiteral("ohne")},
                            {1, QStringLiteral("+ RL")},
                            {2, QStringLiteral("+ F")},
                            {3, QStringLiteral("+ RL+F")}},
                           this);
    form->addRow(QStringLiteral("Gruppe"), gruppeField);
    form->addRow(QStringLiteral("Reiseleitung"), guideField);
    form->addRow(QStringLiteral("Abfahrt"), abfahrtField);
    form->addRow(QStringLiteral("Ankunft"), ankunftField);
    form->addRow(QStringLiteral("Hinweise"), diversesField);
    form->addRow(QStringLiteral("Bezahlung"), bezahlungPopup);
    form->addRow(QStringLiteral("Extras"), extrasPopup);
    form->addRow(QStringLiteral("Rückfahrt/Führung"), rlfPopup);
    fields()->addLayout(form);
    for (QLineEdit *field : {gruppeField, guideField, abfahrtField, ankunftField, diversesField})
        connect(field, &QLineEdit::returnPressed, this, [this] { takeEntry(); });
}

bool ClEditVostek::openEditVostek(const Dict &line)
{
    if (!line)
        return false;
    line_ = line;
    // Reset on each opening: a true left from an earlier OK would make a later Cancel look
    // confirmed.
    confirmed_ = false;
    gruppeField->setText(dicString(line, vostek::kGruppe));
    guideField->setText(dicString(line, vostek::kGuide));
    abfahrtField->setText(dicString(line, vostek::kAbfahrt));
    ankunftField->setText(dicString(line, vostek::kAnkunft));
    diversesField->setText(dicString(line, vostek::kDiverses));
    selectTag(bezahlungPopup, dicLong(line, vostek::kBezahlung));
    selectTag(extrasPopup, dicLong(line, vostek::kExtras));
    selectTag(rlfPopup, dicLong(line, vostek::kRueckfahrt));
    // Runs modally, so confirmed_ is read only after the window has been closed by OK or Cancel.
    openDialog(true);
    return confirmed_;
}

void ClEditVostek::ok()
{
    // Without a line there is nothing to write to; the window still closes and confirmed_ stays
    // false.
    if (line_) {
        setDicStr(line_, vostek::kGruppe, gruppeField->text());
        setDicStr(line_, vostek::kGuide, guideField->text());
        setDicStr(line_, vostek::kAbfahrt, abfahrtField->text());
        setDicStr(line_, vostek::kAnkunft, ankunftField->text());
        setDicStr(line_, vostek::kDiverses, diversesField->text());
        // currentData is the tag that vostekPopup attached to the item, the same number selectTag
        // looks up on the next opening.
        setDicLong(line_, vostek::kBezahlung, bezahlungPopup->currentData().toLongLong());
        setDicLong(line_, vostek::kExtras, extrasPopup->currentData().toLongLong());
        setDicLong(line_, vostek::kRueckfahrt, rlfPopup->currentData().toLongLong());
        confirmed_ = true;
    }
    ClDialog::ok();
}

} // namespace orv
