#include "framework/ui/ClMandantList.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "framework/ListSearch.h"
#include "framework/MandantStore.h"

#include <QComboBox>
#include <QFileInfo>

namespace orv {

ClMandantList::ClMandantList(MandantStore *store, QWidget *parent) : ClBase(parent)
{
    modulName = QStringLiteral("MandantBox");
    showNameKey = QStringLiteral("Name");
    setWindowTitle(QStringLiteral("Mandanten"));
    filterPopup->addItem(QStringLiteral("Alle Mandanten"), qint64(AllFirms));
    filterPopup->addItem(QStringLiteral("Ordner fehlt"), qint64(FolderMissing));
    groupMenuPos = filterPopup->count();
    setStore(store);
    awakeFromNib();
    setFilterMenu(false);
    setColumnSort(store->baseDic());
    calcDisp(1);
}

QList<ColumnDef> ClMandantList::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Name"), true, 200},
            {QStringLiteral("Path"), QStringLiteral("Daten-Ordner"), true, 320},
            {QStringLiteral("CreateTime"), QStringLiteral("Angelegt"), false, 90},
            {reckey::kLink, QStringLiteral("Link"), true, 80}};
}

bool ClMandantList::compareStringWithPart(const Dict &record, const QString &word) const
{
    return ClBase::compareStringWithPart(record, word) ||
           containsSearchWord(word, dicString(record, QStringLiteral("Path")));
}

void ClMandantList::fillDisp()
{
    const Dict base = baseDic();
    const Array firms = data();
    qint64 all = 0;
    for (const Value &v : firms.items()) {
        const Dict firm = v.toDict();
        if (dicBool(firm, reckey::kDeleted)) {
            if (!g.showDeleted)
                continue;
        } else {
            ++all;
        }
        if (aktFilter == FolderMissing) {
            const QString path = dicString(firm, QStringLiteral("Path"));
            if (!path.isEmpty() && QFileInfo(path).isDir())
                continue;
        }
        calcCondition(firm, base);
    }
    allCount_ = all;
}

} // namespace orv
