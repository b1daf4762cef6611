#pragma once
// Thin operations on pop-ups (a QComboBox whose item data is the tag),
// text fields and views, shared by every list window and dialog.

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace orv {

void selectTag(QComboBox *popup, qint64 tag);
qint64 selectedTag(const QComboBox *popup);
void selectPopupIndex(QComboBox *popup, qint64 index);
qint64 selectedPopupIndex(const QComboBox *popup);

void setFieldString(QLineEdit *field, const QString &text);
QString fieldString(const QLineEdit *field);
// The empty text for 0, else the decimal number.
void setFieldLong(QLineEdit *field, qint64 value);
// German grouping: every "." is dropped and "," is the decimal mark, so
// "1.234,5" reads 1234.5 and "1.5" reads 15.
double fieldDouble(const QLineEdit *field);
double germanDouble(const QString &text);
// The empty text for 0.0, else the number with a decimal comma.
void setFieldDouble(QLineEdit *field, double value);
void setFieldEnabledColor(QLineEdit *field, bool enabled);
void showView(QWidget *view, bool show);
void enableView(QWidget *control, bool flag);

} // namespace orv
