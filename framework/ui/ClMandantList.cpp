/*
 * Fills the firm list window. The constructor sets up the filter pop-up, store and sort before
 * calcDisp builds the first display. fillDisp then walks the searched records, drops deleted firms
 * and those the filter excludes, and hands the rest to calcCondition. The search covers name and
 * folder in two forms, compareStringWithPart and searchTexts, which must name the same fields.
 */
#include "framework/ui/ClMandantList.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/RecordPass.h"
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
    // Taken after both fixed filters are added, so it is 2 here; a further fixed filter belongs
    // above this line.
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

// A deleted firm can be displayed with g.showDeleted but never enters allCount_, while a firm the
// folder filter drops is still counted.
void ClMandantList::fillDisp()
{
    const Dict base = baseDic();
    qint64 all = 0;
    for (const Dict &firm : RecordPass(searchedRecords())) {
        if (firm.entries().flag(DictEntries::DeletedFlag)) {
            if (!g.showDeleted)
                continue;
        } else {
            ++all;
        }
        if (aktFilter == FolderMissing) {
            // An empty path counts as missing, and so does a path that names a plain file.
            const QString path = dicString(firm, QStringLiteral("Path"));
            if (!path.isEmpty() && QFileInfo(path).isDir())
                continue;
        }
        calcCondition(firm, base);
    }
    allCount_ = all;
}

bool ClMandantList::searchNarrowable() const
{
    // Whether a folder is missing is a question to the disk.
    return aktFilter != FolderMissing;
}

std::optional<SearchTexts> ClMandantList::searchTexts() const
{
    // The name and the data folder, as compareStringWithPart tests them.
    SearchTexts texts;
    texts.folding = TextFolding::PerUnit;
    texts.forEachText = [](const Dict &firm, SearchTextSink &sink) {
        // A null field adds no text, so a firm without a folder is searched by its name alone.
        for (const QString &key : {QStringLiteral("Name"), QStringLiteral("Path")})
            if (const Value v = firm.value(key); !v.isNull())
                sink.add(v.toString());
    };
    return texts;
}

} // namespace orv
