/*
 * Adds the two import entries to a list window's context menu and runs the imports behind them.
 * Both settle their precondition first (the numbering, or the supplier), then let the user choose
 * a file, hand its text to the importer and rebuild the list. Leaving at any question or panel
 * ends the action before an article is touched.
 */
#include "articles/ui/ArtikelImportAction.h"

#include "articles/ArtikelImport.h"
#include "articles/ClArtikel.h"
#include "core/files/TextFile.h"
#include "core/log/MessageList.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClTrennfeld.h"

#include <QFileInfo>
#include <QMenu>

namespace orv {

namespace {

// Asks for a file and reads it as text. The result is empty both when the panel gives no file and
// when reading yields a null string, so callers need a single test; an empty but non-null text is
// passed on. Only the first chosen file is read.
std::optional<QString> chosenText(const QString &title, const QStringList &types, std::optional<TextEncoding> encoding)
{
    const auto files = openPanel(QStringLiteral("LastTextDirectory"), title, types);
    if (!files || files->isEmpty())
        return std::nullopt;
    QString used;
    const QString text = readText(files->first(), encoding, &used);
    if (text.isNull())
        return std::nullopt;
    // Reports the encoding that readText gave back, which matters when the caller left it open.
    errList(fmt("„%@“ wird als %@ gelesen.", QFileInfo(files->first()).fileName(), used));
    return text;
}

} // namespace

void addArtikelImportActions(ClBase *list)
{
    QAction *text = list->contextMenu->addAction(QStringLiteral("Importieren …"));
    text->setObjectName(QStringLiteral("importArtikel"));
    // With list as context object the connection ends when the window is destroyed, so the
    // captured pointer is not used afterwards.
    QObject::connect(text, &QAction::triggered, list, [list] { importArtikelFromFile(list); });
    QAction *datanorm = list->contextMenu->addAction(QStringLiteral("Datanorm importieren …"));
    datanorm->setObjectName(QStringLiteral("importDatanorm"));
    list->listWideItems << text->objectName() << datanorm->objectName();
    QObject::connect(datanorm, &QAction::triggered, list, [list] { importDatanormFromFile(list); });
}

void importArtikelFromFile(ClBase *list)
{
    bool newNumbers = false;
    // With this preference set the question is skipped and newNumbers stays false.
    if (!prefBool(QStringLiteral("ArtklImportNrAbgleich"), false)) {
        const int answer = trennzeichen(QStringLiteral("Neue Artikelnummern vergeben?"), QStringLiteral("Neue"),
                                        QStringLiteral("Alte"));
        // An answer other than the two number choices cancels the import.
        if (answer != ClTrennfeld::ExitKeepNumbers && answer != ClTrennfeld::ExitNewNumbers)
            return;
        newNumbers = answer == ClTrennfeld::ExitNewNumbers;
    }
    const auto text = chosenText(
        QStringLiteral("Artikel importieren"),
        {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("TEXT"), QStringLiteral("csv")}, std::nullopt);
    if (!text)
        return;
    importArtikelText(*text, newNumbers);
    list->calcDisp(0);
}

void importDatanormFromFile(ClBase *list)
{
    // The supplier is the one the article store's supplier filter holds. It is read once, so the
    // check before the file panel and the import after it use the same link.
    const qint64 supplier = ClArtikel::adr4c()->liefFilterLink;
    if (!datanormSupplierChosen(supplier))
        return;
    const auto text = chosenText(QStringLiteral("Datanorm importieren"),
                                 {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("txt"),
                                  QStringLiteral("TXT"), QStringLiteral("TEXT")},
                                 TextEncoding::Cp850);
    if (!text)
        return;
    importDatanorm(*text, supplier);
    list->calcDisp(0);
}

} // namespace orv
