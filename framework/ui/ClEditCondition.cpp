/*
 * Edits one condition of a group: a field, an operator and, depending on the type of the field, a
 * text or a date. setFields has to run before open, which selects the stored field in the pop-up
 * and looks up its type. open writes the entry only after the modal run ended with OK, so Cancel
 * leaves it as it was.
 */
#include "framework/ui/ClEditCondition.h"

#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/time/DateText.h"
#include "core/ui/Fields.h"
#include "framework/GroupConditions.h"
#include "framework/ui/ClMyDatePicker.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {
// The last item of the field pop-up only tells where more conditions come from.
constexpr qint64 kMoreItemTag = -1;
} // namespace

ClEditCondition::ClEditCondition(const QString &name, QWidget *parent) : ClDialog(name, parent)
{
    setWindowTitle(QStringLiteral("Bedingung"));
    fieldPopup = new QComboBox(this);
    fieldPopup->setObjectName(QStringLiteral("fieldPopup"));
    operatorPopup = new QComboBox(this);
    operatorPopup->setObjectName(QStringLiteral("operatorPopup"));
    // Each item carries its operator number as data, the same number that is stored under
    // "ConditionOperator".
    for (qint64 op = 0; op <= 3; ++op)
        operatorPopup->addItem(conditionOperatorName(op), op);
    valueField = new QLineEdit(this);
    valueField->setObjectName(QStringLiteral("valueField"));
    refDate = new ClMyDatePicker(this);
    refDate->setObjectName(QStringLiteral("refDate"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Feld"), fieldPopup);
    form->addRow(QStringLiteral("Vergleich"), operatorPopup);
    form->addRow(QStringLiteral("Wert"), valueField);
    form->addRow(QStringLiteral("Datum"), refDate);
    fields()->addLayout(form);
    // activated comes only from a choice by the user, so open has to call chooseField itself.
    // After the box the selection is back on field 0, and chooseField then shows the input of a
    // real field.
    connect(fieldPopup, &QComboBox::activated, this, [this] {
        if (selectedTag(fieldPopup) == kMoreItemTag)
            showMoreBox();
        chooseField();
    });
}

void ClEditCondition::setFields(const QStringList &titles, const QList<int> &types)
{
    fieldTab = titles;
    typeTab = types;
    fieldPopup->clear();
    for (qsizetype i = 0; i < titles.size(); ++i)
        fieldPopup->addItem(titles.at(i), qint64(i));
    fieldPopup->addItem(QStringLiteral("Mehr …"), kMoreItemTag);
}

int ClEditCondition::fieldType(qint64 field) const
{
    // An index outside the table, such as the -1 of the last item, gives -1. That matches neither
    // type, so chooseField hides both inputs.
    return field >= 0 && field < typeTab.size() ? typeTab.at(field) : -1;
}

void ClEditCondition::chooseField()
{
    const int type = fieldType(selectedTag(fieldPopup));
    valueField->setVisible(type == ValueField);
    refDate->setVisible(type == DateField);
}

void ClEditCondition::showMoreBox()
{
    errorBox(QStringLiteral("Für mehr Bedingungen bitte|Kelvardt Software kontaktieren"));
    selectTag(fieldPopup, 0);
}

bool ClEditCondition::open(const Dict &entry)
{
    groupDic = entry;
    // With a null aktDic the base has no record to compare, and recordChanged answers false; what
    // was typed is noticed through the typed fields alone.
    aktDic = Dict();
    selectTag(fieldPopup, dicLong(entry, QStringLiteral("ConditionField")));
    selectTag(operatorPopup, dicLong(entry, QStringLiteral("ConditionOperator")));
    chooseField();
    valueField->setText(dicString(entry, QStringLiteral("ConditionValue")));
    refDate->setDateValue(
        entry.contains(QStringLiteral("ConditionDate")) ? dicDate(entry, QStringLiteral("ConditionDate")) : nowDate());
    if (openDialog(true) != ExitOk)
        return false;
    const qint64 field = selectedTag(fieldPopup);
    const qint64 op = selectedTag(operatorPopup);
    // Dict is a handle: although entry is const, these setters write into the caller's record.
    setDicLong(entry, QStringLiteral("ConditionField"), field);
    setDicLong(entry, QStringLiteral("ConditionOperator"), op);
    setDicText(entry, QStringLiteral("ConditionValue"), valueField->text(), true);
    setDicDate(entry, QStringLiteral("ConditionDate"), refDate->dateValue());
    const QString valueText = fieldType(field) == DateField ? dateText(refDate->dateValue(), 1)
                                                            : dicString(entry, QStringLiteral("ConditionValue"));
    // value() gives an empty title for an index outside the table, where at() would assert.
    setDicStr(entry, QStringLiteral("Name"), conditionEntryName(fieldTab.value(field), op, valueText));
    return true;
}

} // namespace orv
