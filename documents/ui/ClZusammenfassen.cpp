/*
 * Asks how marked documents are merged: whether headings go before each one, and with which three
 * texts. openZusammenfassen loads the stored choice through prepare and runs the dialog; ok writes
 * the check box and the texts back before the base class finishes. The check box also decides
 * whether the text fields can be edited.
 */
#include "documents/ui/ClZusammenfassen.h"

#include "core/record/PrefAccessors.h"
#include "documents/FakturMerge.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

ClZusammenfassen::ClZusammenfassen(QWidget *parent) : ClDialog(QStringLiteral("Zusammenfassen"), parent)
{
    setWindowTitle(QStringLiteral("Markierte Formulare zusammenfassen"));
    dropInputAtStop(QStringLiteral("wählt nur, wie das Zusammenfassen läuft"));
    fields()->addWidget(new QLabel(QStringLiteral("Die Zeilen der markierten Formulare kommen in ein neues Formular."),
                                   this));
    withHeaderCheck = new QCheckBox(QStringLiteral("Vor jedem Formular Überschriften einfügen"), this);
    withHeaderCheck->setObjectName(QStringLiteral("withHeaderCheck"));
    fields()->addWidget(withHeaderCheck);
    // The loop runs over the addresses of the members, so each new field is stored in its member
    // before the object names are set below.
    for (QLineEdit **field : {&header1Field, &header2Field, &header3Field}) {
        *field = new QLineEdit(this);
        fields()->addWidget(*field);
    }
    header1Field->setObjectName(QStringLiteral("header1Field"));
    header2Field->setObjectName(QStringLiteral("header2Field"));
    header3Field->setObjectName(QStringLiteral("header3Field"));
    connect(withHeaderCheck, &QCheckBox::toggled, this, [this] { changeWithHeader(); });
}

void ClZusammenfassen::prepare()
{
    const QStringList texts = conflateTexts();
    header1Field->setText(texts.at(0));
    header2Field->setText(texts.at(1));
    header3Field->setText(texts.at(2));
    withHeaderCheck->setChecked(prefBool(QStringLiteral("UseConflateText"), false));
    // setChecked emits toggled only when the state changes; a box that was already unchecked would
    // otherwise leave the fields enabled.
    changeWithHeader();
    exitButton = ExitOk;
    dialogIsOpen = true;
}

int ClZusammenfassen::openZusammenfassen()
{
    prepare();
    dialogIsOpen = false;
    return openDialog(true);
}

void ClZusammenfassen::changeWithHeader()
{
    for (QLineEdit *f : {header1Field, header2Field, header3Field})
        f->setEnabled(withHeaderCheck->isChecked());
}

void ClZusammenfassen::ok()
{
    setPrefBool(QStringLiteral("UseConflateText"), withHeaderCheck->isChecked());
    // Empty texts and those of disabled fields go in too, so positions 0 to 2 keep matching the
    // three fields.
    const Array texts = Array::make();
    for (const QLineEdit *f : {header1Field, header2Field, header3Field})
        texts.append(Value(f->text()));
    setPrefObject(QStringLiteral("ConflateText"), Value(texts));
    ClDialog::ok();
}

} // namespace orv
