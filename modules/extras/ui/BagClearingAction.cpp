/*
 * Asks for a path, builds the clearing text in memory, writes it, reads it back and only then
 * flags the exported documents. A cancelled panel or a failed step ends the run with -1 before any
 * document is touched, so the flags change only for a file known to hold the whole text.
 */
#include "modules/extras/BagClearing.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/text/CountText.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"

#include <QFile>

namespace orv {

namespace {

// The file holds exactly the text: only then are the documents flagged.
bool bagFileVerified(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The expected bytes start with the UTF-8 byte-order mark. The file is opened without text
    // mode, so the CR LF line ends are compared byte for byte as well.
    return file.readAll() == QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

int bagAbrechnung(ClFaktur &store)
{
    const std::optional<QString> path =
        savePanel(QStringLiteral("LastTabelleDirectory"), QStringLiteral("Exportdatei für BAG-Abrechnung"),
                  QStringLiteral("BAG-Abrechnung"), QStringLiteral("txt"), QString(), QString());
    if (!path)
        return -1;
    const BagClearingFile file = buildBagClearing(store, bagSenderFromPrefs(), todayDayNumber());
    if (!file.error.isEmpty()) {
        errorBox(file.error);
        return -1;
    }
    if (writeText(file.text, *path, 0) != 0)
        return -1;
    if (!bagFileVerified(*path, file.text)) {
        errorBox(QStringLiteral("|Die BAG-Abrechnung „%1“ konnte nicht geprüft werden. Die Formulare bleiben "
                                "unverändert.")
                     .arg(*path));
        return -1;
    }
    // Goes by the list that came with the text, not by the marks in the store, so a document left
    // out of the file keeps its flag.
    for (const qint64 index : file.exported) {
        store.fakt(index).setFlag(kBagBezahlt, true);
        store.markFakturChanged(store.faktDic(index));
    }
    errList(QStringLiteral("BAG-Abrechnung: %1, %2 exportiert")
                .arg(countText(file.exported.size(), QStringLiteral("Formular"), QStringLiteral("Formulare")),
                     countText(file.detailLines, QStringLiteral("Zeile"), QStringLiteral("Zeilen"))),
            MessageColor::Text);
    return 0;
}

} // namespace orv
