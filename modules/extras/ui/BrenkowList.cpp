/*
 * Lays out and previews an overview of five components: a dialog asks for the quantities received,
 * the lines of the marked documents give those used, and closing rows show outgoing, incoming and
 * remaining amounts. placeBrenkowDocuments places the document rows and adds up the totals on the
 * way, so it has to run before the closing rows. The figures travel in arrays of five matched by
 * index, in the order the dialog lists them, and are handed to the output through
 * o.doc.oilQuantities.
 */
#include "modules/extras/ui/ClBrenkowEingang.h"
#include "modules/extras/ui/ExtrasActions.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"
#include "output/documents/DocumentProviders.h"
#include "output/draw/RowPainter.h"
#include "output/engine/OutputEngine.h"
#include "output/ui/ClGraphic.h"

namespace orv {

namespace {

const QString kBrenkowTitle = QStringLiteral("Brenkow Ausgabe");

// The list's own format, in Helvetica 11 pt.
AttrString brenkowFormat()
{
    const QString heading =
        QStringLiteral("<\"Name\"> <\"Rech-Nr.\",20>  <\"Schweröl\",R35>   <\"Leichtöl\",R42> <\"Nitro\",R49>  "
                       "<\"Methanol\",R57>   <\"Petroleum\",R66> <\"Artikel-Nr.\",68>");
    // Shared by the document rows and the three closing rows, so their figures stand in the same
    // columns.
    const QString five =
        QStringLiteral("<FLSCHWEROEL,R35> <FLLEICHTOEL,R42> <FLNITRO,R49> <FLMETHANOL,R57> <FLPETROLEUM,R66>");
    const QStringList rows = {
        QStringLiteral("#K") + heading,
        QStringLiteral("#K<HR>"),
        QStringLiteral("#P1") + heading,
        QStringLiteral("#P1<HR>"),
        QStringLiteral("#D<KNAME1,0,20> <FRECHNR,20> ") + five + QStringLiteral(" <ANR,68>"),
        QStringLiteral("#E") + five + QStringLiteral(" <ANR,68>"),
        QStringLiteral("#F<HR>"),
        QStringLiteral("#FSumme Abgang") + five,
        QStringLiteral("#GEingang") + five,
        QStringLiteral("#HBestand") + five,
    };
    const Dict attributes = Dict::make();
    attributes.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    attributes.insert(attrkey::size, Value(11.0));
    AttrString format;
    attrAppend(format, rows.join(u'\n') + u'\n', attributes);
    return format;
}

int placeBrenkow(OutputState &o, const char *code, const std::array<qint64, 5> &values)
{
    for (size_t i = 0; i < values.size(); ++i)
        o.doc.oilQuantities[i] = values[i];
    return place_row(o, QString::fromLatin1(code), RowMode::Required, u'=', -1);
}

// Places the component rows of the marked documents; -1 when a row failed.
int placeBrenkowDocuments(OutputState &o, ClFaktur &store, std::array<qint64, 5> &totals)
{
    for (qint64 fPos = 0; fPos < store.count(); ++fPos) {
        const FaktStruct &f = store.fakt(fPos);
        if (!f.mark() || store.isDeleted(fPos))
            continue;
        const Dict customer = faktcontacts::persDicForLink(f.fPersLink());
        bool first = true;
        for (const Value &v : dicArray(store.faktDic(fPos), line::kLines).items()) {
            const Dict line = v.toDict();
            // updateLineStock hands back its sums through this member of the store, so it is
            // zeroed before each line and read straight after; otherwise figures of an earlier
            // line could pass for this one's.
            store.oilQuantities = {};
            store.updateLineStock(fPos, line, 100, kStockCategorySums, 0);
            std::array<qint64, 5> values{};
            qint64 sum = 0;
            for (size_t i = 0; i < values.size(); ++i) {
                values[i] = store.oilQuantities[i];
                sum += values[i];
                totals[i] += values[i];
            }
            // A line whose five values sum to 0 prints no row and leaves first as it is.
            if (sum == 0)
                continue;
            // Each row starts from a fresh context, so nothing of the preceding line carries over.
            o.context = FormContext();
            o.context.documentIndex = fPos;
            o.context.person = customer;
            o.context.line = line;
            o.context.article =
                store.articles.article(dicLong(line, line::kArtklLink), dicString(line, line::kBezeich));
            // first turns false only once a row is placed: if a document's first line has no
            // components, its second still gets #D with customer name and invoice number, and the
            // later ones #E.
            if (placeBrenkow(o, first ? "#D" : "#E", values) < 0)
                return -1;
            first = false;
        }
    }
    return 0;
}

} // namespace

int listeBrenkow(ClFaktur &store)
{
    // Comes before any global state is changed, so a cancelled dialog needs no clean-up.
    ClBrenkowEingang incoming;
    if (!incoming.openEingang())
        return -1;
    installDocumentProviders();
    // The zoom is global, so every way out after this point has to call restoreZoom, the failing
    // ones included. At the end it is put back only after the preview is closed.
    const double savedZoom = g.formZoom;
    g.formZoom = 1.0;
    const auto restoreZoom = [savedZoom] {
        g.formZoom = savedZoom > 0 ? savedZoom : prefDouble(QStringLiteral("FormZoomFaktor"), 1.0);
    };
    OutputState o;
    o.formZoom = 1.0;
    const AttrString format = brenkowFormat();
    if (!openFormat(o, QString(), QStringLiteral("Übersicht für Brenkow"), -1, &format).ready() ||
        place_row(o, QStringLiteral("#K"), RowMode::Optional, u'=', -1) < 0) {
        restoreZoom();
        return -1;
    }
    std::array<qint64, 5> totals{};
    std::array<qint64, 5> arrived{};
    std::array<qint64, 5> rest{};
    // Whole units from the dialog are scaled to the hundredths of the totals: 5 entered becomes
    // 500, and with a total of 120 used, rest is 380. It goes negative when more went out than
    // came in.
    for (size_t i = 0; i < totals.size(); ++i)
        arrived[i] = 100 * ClBrenkowEingang::quantities()[i];
    o.context = FormContext();
    if (placeBrenkowDocuments(o, store, totals) < 0) {
        restoreZoom();
        return -1;
    }
    for (size_t i = 0; i < totals.size(); ++i)
        rest[i] = arrived[i] - totals[i];
    // The quantities are values of the document provider, which answers
    // only with a document in the context (the last one placed).
    if (o.context.documentIndex < 0 && store.count() > 0)
        o.context.documentIndex = 0;
    if (placeBrenkow(o, "#F", totals) < 0 || placeBrenkow(o, "#G", arrived) < 0 || placeBrenkow(o, "#H", rest) < 0) {
        restoreZoom();
        return -1;
    }
    ClGraphic preview;
    preview.setData(o.printData, kBrenkowTitle, false, drawGeometryOf(o));
    preview.printView(true);
    preview.close();
    restoreZoom();
    return 0;
}

} // namespace orv
