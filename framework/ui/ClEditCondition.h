#pragma once
// The dialog of a condition group: a data field (from the list's field
// table), an operator and a value or a date. The contact and article group
// lists give it their field tables (titles and types: 0 value, 2 date).
// On OK the entry's condition keys and its generated "Name" are written.

#include "framework/ui/ClDialog.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;

namespace orv {

class ClMyDatePicker;

class ClEditCondition : public ClDialog {
    Q_OBJECT
public:
    enum FieldType { ValueField = 0, DateField = 2 };

    explicit ClEditCondition(const QString &modulName = QStringLiteral("EditCondition"), QWidget *parent = nullptr);

    QComboBox *fieldPopup = nullptr;
    QComboBox *operatorPopup = nullptr;
    QLineEdit *valueField = nullptr;
    ClMyDatePicker *refDate = nullptr;
    Dict groupDic;
    QStringList fieldTab;
    QList<int> typeTab;

    // Sets the field table (titles and types by field index).
    void setFields(const QStringList &titles, const QList<int> &types);
    // Edits the entry modally; true after OK (the entry is written).
    bool open(const Dict &entry);
    void chooseField();
    void showMoreBox();

private:
    int fieldType(qint64 field) const;
};

} // namespace orv
