/*
 * Builds the group dialog's filter row and runs the dialog on the contact store's data. Opening
 * loads the filters from the preferences and the base dictionary, then hands the groups to the
 * inherited list box. OK writes the status and firm filters back and reports changed groups to the
 * callback and the store, while the preset is stored as soon as its box is toggled.
 */
#include "contacts/ui/ClPersonGroupBox.h"

#include "contacts/ClPerson.h"
#include "contacts/ui/ClEditPersCondition.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace orv {

namespace {

const QString kFiltStat = QStringLiteral("PersGroupFiltStat");
const QString kFiltFirma = QStringLiteral("PersGroupFiltFirma");
const QString kPreset = QStringLiteral("PersGroupPreset");

// Item i stands for the status i - 3 ("RechStatus" -2 to 8).
const char *const kStatusTitles[] = {"Alle Status", "Ohne Status", "Interessent",    "Angebot",
                                     "Auftrag",     "Bestätigung", "Lieferschein",   "Rechnung",
                                     "Erinnerung",  "Mahnung",     "Letzte Mahnung", "Gesperrt"};
// The item index itself is saved as the preference, so reordering these titles would change what a
// stored filter means.
const char *const kFirmaTitles[] = {"Firmen und Personen", "Nur Firmen", "Nur Personen"};

QComboBox *popup(QWidget *parent, const QString &name, const char *const *titles, size_t count)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (size_t i = 0; i < count; ++i)
        box->addItem(QString::fromUtf8(titles[i]));
    return box;
}

// A stored index outside the list lands on the nearest item: with 12 items, 20 selects 11 and -4
// selects 0. The box must already be filled, as the upper bound may not fall below 0.
void selectIndex(QComboBox *box, qint64 index)
{
    box->setCurrentIndex(int(std::clamp<qint64>(index, 0, box->count() - 1)));
}

} // namespace

ClPersonGroupBox::ClPersonGroupBox(ClPerson *store, QWidget *parent)
    : ClGroupListbox(QStringLiteral("Personengruppe"), parent), persons_(store)
{
    EditConditionBox = new ClEditPersCondition(this);
    setWindowTitle(QStringLiteral("Gruppen/Projekte"));

    // Index 7, "Rechnung", stands for status 4; index 0 would give -3, below the real range, and
    // means no status filter.
    filterStatusPopup = popup(this, QStringLiteral("filterStatusPopup"), kStatusTitles, std::size(kStatusTitles));
    filterFirmaPopup = popup(this, QStringLiteral("filterFirmaPopup"), kFirmaTitles, std::size(kFirmaTitles));
    presetCheck = new QCheckBox(QStringLiteral("Beim Öffnen der Liste als Filter verwenden"), this);
    presetCheck->setObjectName(QStringLiteral("presetCheck"));
    connect(presetCheck, &QCheckBox::toggled, this, &ClPersonGroupBox::changePreset);
    auto *row = new QHBoxLayout;
    row->addWidget(filterStatusPopup);
    row->addWidget(filterFirmaPopup);
    row->addStretch();
    row->addWidget(presetCheck);
    // Above the row of OK and Cancel.
    auto *layout = static_cast<QVBoxLayout *>(centralWidget()->layout());
    layout->insertLayout(layout->count() - 1, row);
    awakeFromNib();
}

int ClPersonGroupBox::openPersGroupBox(const Array &groups, bool hideFilters)
{
    store()->setBaseDic(persons_->baseDic());
    hide = hideFilters;
    for (QWidget *w : {static_cast<QWidget *>(filterModePopup), static_cast<QWidget *>(filterStatusPopup),
                       static_cast<QWidget *>(filterFirmaPopup)})
        w->setVisible(!hideFilters);
    {
        // Without the blocker, setting the box would run changePreset and overwrite or remove the
        // stored preset just by opening the dialog.
        const QSignalBlocker block(presetCheck);
        presetCheck->setChecked(prefHas(kPreset));
    }
    selectTag(filterModePopup, dicLong(baseDic(), QStringLiteral("GroupFiltMode")));
    selectIndex(filterStatusPopup, prefLong(kFiltStat, 0));
    selectIndex(filterFirmaPopup, prefLong(kFiltFirma, 0));
    // The address-book group objects live only for this run; the cancel
    // copy and the change test see the stored data alone.
    for (const Value &v : groups.items())
        v.toDict().remove(QStringLiteral("AABRecord"));
    return openListbox(groups, persons_->baseDic());
}

void ClPersonGroupBox::changePreset(bool on)
{
    // The preference's mere presence is what ticks the box at the next opening, so switching off
    // has to remove the key.
    setPrefObjectOrRemove(kPreset, on ? Value(getIndexSet(false)) : Value());
}

void ClPersonGroupBox::ok()
{
    // Saved before the change test, so a new filter choice is kept even when no group was edited.
    setPrefLong(kFiltStat, filterStatusPopup->currentIndex());
    setPrefLong(kFiltFirma, filterFirmaPopup->currentIndex());
    ClListbox::ok();
    if (!listChanged())
        return;
    if (onGroupsChanged)
        onGroupsChanged();
    persons_->setListChanged(true);
}

} // namespace orv
