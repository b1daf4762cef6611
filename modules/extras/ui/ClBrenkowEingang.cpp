/*
 * Asks for five quantities in a dialog and keeps them for the rest of the program run, starting
 * from zero. openEingang fills the fields from quantities() at each opening and ok writes them
 * back, so a cancelled dialog leaves the last confirmed figures in place.
 */
#include "modules/extras/ui/ClBrenkowEingang.h"

#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {
// Labels, field names and quantities() are matched by index; reordering one without the others
// would mix up the components.
const char *const kBrenkowComponents[5] = {"Schweröl", "Leichtöl", "Nitro", "Methanol", "Petroleum"};
const char *const kBrenkowFieldNames[5] = {"schweroelField", "leichtoelField", "nitroField", "methanolField",
                                           "petroleumField"};
} // namespace

std::array<qint64, 5> &ClBrenkowEingang::quantities()
{
    static std::array<qint64, 5> kept{};
    return kept;
}

ClBrenkowEingang::ClBrenkowEingang(QWidget *parent) : ClDialog(QStringLiteral("BrenkowEingang"), parent)
{
    setWindowTitle(QStringLiteral("Eingang"));
    auto *form = new QFormLayout;
    for (size_t i = 0; i < quantityFields.size(); ++i) {
        quantityFields[i] = new QLineEdit(this);
        quantityFields[i]->setObjectName(QString::fromLatin1(kBrenkowFieldNames[i]));
        quantityFields[i]->setValidator(new QIntValidator(-999999999, 999999999, quantityFields[i]));
        form->addRow(QString::fromUtf8(kBrenkowComponents[i]), quantityFields[i]);
    }
    fields()->addLayout(form);
}

bool ClBrenkowEingang::openEingang()
{
    for (size_t i = 0; i < quantityFields.size(); ++i)
        quantityFields[i]->setText(QString::number(quantities()[i]));
    return openDialog(true) == ExitOk;
}

void ClBrenkowEingang::ok()
{
    // An empty field or a lone minus sign converts to 0.
    for (size_t i = 0; i < quantityFields.size(); ++i)
        quantities()[i] = quantityFields[i]->text().trimmed().toLongLong();
    ClDialog::ok();
}

} // namespace orv
