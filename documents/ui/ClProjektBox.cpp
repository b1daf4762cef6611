/*
 * Lets the user choose contact groups in a list, together with a document kind and a filter mode.
 * Opening loads both pop-ups from their stored values and then runs the list on the contact file's
 * data. OK stores both again and, when groups were edited, notifies the callback and marks the
 * contact store changed.
 */
#include "documents/ui/ClProjektBox.h"

#include "contacts/ClPerson.h"
#include "contacts/ui/ClEditPersCondition.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/ui/Fields.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/RecordStore.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kKindPref = QStringLiteral("FaktGroupFiltFormular");
}

ClProjektBox::ClProjektBox(ClFaktur *store, QWidget *parent)
    : ClGroupListbox(QStringLiteral("ProjektBox"), parent), store_(store)
{
    EditConditionBox = new ClEditPersCondition(this);
    syncOrder = true;
    setWindowTitle(QStringLiteral("Gruppen/Projekte"));
    formularPopup = new QComboBox(this);
    formularPopup->setObjectName(QStringLiteral("formularPopup"));
    formularPopup->addItem(QStringLiteral("Alle Formulare"));
    // Kind k lands at item k + 1 because item 0 stands for all kinds.
    for (int k = 0; k < kFormArtCount; ++k)
        formularPopup->addItem(kindName(store->formArtArray(), k));
    auto *row = new QHBoxLayout;
    row->addWidget(formularPopup);
    row->addStretch();
    auto *layout = static_cast<QVBoxLayout *>(centralWidget()->layout());
    layout->insertLayout(layout->count() - 1, row);
    awakeFromNib();
    this->store()->setDeleteFlag = true;
}

bool ClProjektBox::openProjektBox(const Array &groups, bool hidePopups)
{
    store()->setBaseDic(store_->baseDic());
    hide = hidePopups;
    formularPopup->setVisible(!hidePopups);
    filterModePopup->setVisible(!hidePopups);
    // A stored index outside the list is clamped: -1 gives item 0, and with 5 items a stored 9
    // gives item 4.
    formularPopup->setCurrentIndex(int(qBound<qint64>(0, prefLong(kKindPref, 0), qint64(formularPopup->count() - 1))));
    selectTag(filterModePopup, dicLong(store_->baseDic(), QStringLiteral("GroupFiltMode")));
    const ClPerson *persons = ClPerson::adr4c();
    return openListbox(groups, persons ? persons->baseDic() : Dict()) != 0;
}

void ClProjektBox::ok()
{
    setPrefLong(kKindPref, formularPopup->currentIndex());
    ClListbox::ok();
    setDicLong(store_->baseDic(), QStringLiteral("GroupFiltMode"), selectedTag(filterModePopup));
    // Kind and mode are stored by now, so they are kept even when no group was edited.
    if (!listChanged())
        return;
    if (onGroupsChanged)
        onGroupsChanged();
    if (ClPerson *persons = ClPerson::adr4c())
        persons->setListChanged(true);
}

} // namespace orv
