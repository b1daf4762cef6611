/*
 * Edits five whole numbers in a small modal form, with amountFields and amounts running in
 * parallel by index. openEditQuilEingang copies the numbers into the fields, and ok copies them
 * back before the base class closes the dialog.
 */
#include "modules/bundles/ui/ClEditQuilEingang.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>

namespace orv {

namespace {
const char *const kIncomingTitles[5] = {"Schweröl:", "Leichtöl:", "Nitro:", "Methanol:", "Petroleum:"};
const char *const kIncomingNames[5] = {"schweroelField", "leichtoelField", "nitroField", "methanolField",
                                       "petroleumField"};
} // namespace

ClEditQuilEingang::ClEditQuilEingang(QWidget *parent) : ClDialog(QStringLiteral("EditQuilEingang"), parent)
{
    setWindowTitle(QStringLiteral("Eingänge"));
    auto *form = new QFormLayout;
    for (int i = 0; i < 5; ++i) {
        amountFields[size_t(i)] = new QLineEdit(this);
        amountFields[size_t(i)]->setObjectName(QString::fromLatin1(kIncomingNames[i]));
        amountFields[size_t(i)]->setValidator(new QIntValidator(amountFields[size_t(i)]));
        form->addRow(QString::fromUtf8(kIncomingTitles[i]), amountFields[size_t(i)]);
    }
    fields()->addLayout(form);
}

bool ClEditQuilEingang::openEditQuilEingang()
{
    // Refilled on every opening, so text left over from a cancelled run is dropped.
    for (int i = 0; i < 5; ++i)
        amountFields[size_t(i)]->setText(QString::number(amounts[size_t(i)]));
    return openDialog(true) == ExitOk;
}

void ClEditQuilEingang::ok()
{
    // toLongLong gives 0 for an emptied field, so clearing a field stores 0.
    for (int i = 0; i < 5; ++i)
        amounts[size_t(i)] = amountFields[size_t(i)]->text().trimmed().toLongLong();
    ClDialog::ok();
}

} // namespace orv
