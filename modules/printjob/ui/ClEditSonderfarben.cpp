/*
 * Edits the special-colour slots of one print side in a modal dialog. prepare() pads the given
 * array and loads the widgets from it, setSonderfarbe() keeps the two print-mode boxes from both
 * being ticked, and ok() writes the values back into the same slots. The caller gets just an exit
 * code; the choice itself travels through the array.
 */
#include "modules/printjob/ui/ClEditSonderfarben.h"

#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "modules/printjob/PrintJobKeys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

namespace {
// Slot order: colour, black-and-white, then the four passes as listed in kPassTitles. The click
// article table of the calculation is indexed the same way.
constexpr qsizetype kSlotCount = 6;
const char *const kPassTitles[4] = {"Weiß", "Klarlack", "Neon-Gelb", "Neon-Magenta"};
const char *const kPassNames[4] = {"weissField", "klarField", "neonGelbField", "neonMagentaField"};
} // namespace

ClEditSonderfarben::ClEditSonderfarben(QWidget *parent) : ClDialog(QStringLiteral("Sonderfarben"), parent)
{
    setWindowTitle(QStringLiteral("Sonderfarben"));
    auto *form = new QFormLayout;
    farbeCheck = new QCheckBox(QStringLiteral("Farbdruck"), this);
    farbeCheck->setObjectName(QStringLiteral("farbeCheck"));
    swCheck = new QCheckBox(QStringLiteral("Schwarz-Weiß-Druck"), this);
    swCheck->setObjectName(QStringLiteral("swCheck"));
    form->addRow(farbeCheck);
    form->addRow(swCheck);
    for (int i = 0; i < 4; ++i) {
        countFields[i] = new QSpinBox(this);
        countFields[i]->setObjectName(QString::fromLatin1(kPassNames[i]));
        countFields[i]->setRange(0, 99);
        form->addRow(QString::fromUtf8(kPassTitles[i]) + QLatin1Char(':'), countFields[i]);
    }
    fields()->addLayout(form);
    connect(farbeCheck, &QCheckBox::toggled, this, [this] { setSonderfarbe(true); });
    connect(swCheck, &QCheckBox::toggled, this, [this] { setSonderfarbe(false); });
}

void ClEditSonderfarben::prepare(const Array &slots)
{
    slots_ = slots;
    while (slots_.count() < kSlotCount)
        slots_.append(Value(Dict::make()));
    auto count = [this](qsizetype i) { return dicLong(slots_.at(i).toDict(), pj::kSFAnzahl); };
    // Without the blockers, loading one box would run setSonderfarbe() and could untick the other.
    const QSignalBlocker a(farbeCheck), b(swCheck);
    farbeCheck->setChecked(count(0) != 0);
    swCheck->setChecked(count(1) != 0);
    for (int i = 0; i < 4; ++i)
        countFields[i]->setValue(int(qBound(qint64(0), count(i + 2), qint64(99))));
}

int ClEditSonderfarben::openSonderfarben(const Array &slots)
{
    prepare(slots);
    return openDialog(true);
}

void ClEditSonderfarben::setSonderfarbe(bool colourBox)
{
    QCheckBox *other = colourBox ? swCheck : farbeCheck;
    QCheckBox *own = colourBox ? farbeCheck : swCheck;
    // Unticking a box leaves the other alone, so both may be off.
    if (own->isChecked()) {
        const QSignalBlocker block(other);
        other->setChecked(false);
    }
}

void ClEditSonderfarben::ok()
{
    // Just the four passes count here; a ticked print mode alone is refused, and the dialog stays
    // open with its slots unchanged.
    qint64 passes = 0;
    for (const QSpinBox *field : countFields)
        passes += field->value();
    if (passes == 0) {
        errorBox(QStringLiteral("Bitte eine Sonderfarbe auswählen"));
        return;
    }
    const qint64 values[kSlotCount] = {farbeCheck->isChecked() ? 1 : 0, swCheck->isChecked() ? 1 : 0,
                                       countFields[0]->value(),         countFields[1]->value(),
                                       countFields[2]->value(),         countFields[3]->value()};
    for (qsizetype i = 0; i < kSlotCount; ++i)
        setDicLong(slots_.at(i).toDict(), pj::kSFAnzahl, values[i]);
    ClDialog::ok();
}

} // namespace orv
