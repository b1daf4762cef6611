// Every print format a new firm is given, output once on the demo firm:
// the lists' formats through their list output's preview, the document
// format in every document kind, the statements, account outputs, the day
// journal and the depreciation table. No text holds a "<" or ">" of a
// placeholder that was not read.

#include "articles/ui/ClArtikelWindow.h"
#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/output/AfaTabelle.h"
#include "bookkeeping/output/KontoOutputs.h"
#include "bookkeeping/output/ProfitStatements.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "contacts/ui/ClPersonList.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFakturList.h"
#include "output/documents/DocumentRows.h"
#include "output/ui/ClAusgabe.h"
#include "output/ui/ClGraphic.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

// The text of the placed rows, item by item.
QString rowsText(const PrintData &rows)
{
    QString text;
    for (const RowRecord &row : rows) {
        for (const PrintItem &item : row.items)
            text += item.text.text;
        text += u'\n';
    }
    return text;
}

// What of a placeholder was left in the text; empty when nothing.
QString leftOver(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (line.contains(u'<') || line.contains(u'>'))
            lines << line;
    return lines.join(u'\n');
}

class ShippedFormatsTest : public AppTest {
protected:
    // Every list format of the window, previewed over all its rows.
    void previewEveryListFormat(const QString &menuItem, const QMetaObject &window)
    {
        SCOPED_TRACE(menuItem.toStdString());
        chooseMenu(QStringLiteral("Fenster"), menuItem);
        QWidget *list = visibleWindow(window);
        ASSERT_NE(list, nullptr);
        clickToolbar(list, QStringLiteral("Print"));
        auto *box = visibleWindow<ClAusgabe>();
        ASSERT_NE(box, nullptr);
        ASSERT_GT(box->numberOfRows(), 0) << "no list format";
        for (qsizetype row = 0; row < box->numberOfRows(); ++row) {
            clickRow(box->listView(), int(row));
            const QString name = dicString(box->currentFormat(), QStringLiteral("Name"));
            box->bereichButton->setChecked(true);
            ASSERT_NE(box->bisField->text(), QStringLiteral("0")) << name.toStdString() << ": no rows";
            clickToolbar(box, QStringLiteral("Vorschau"));
            ASSERT_NE(box->preview(), nullptr) << name.toStdString();
            const QString text = rowsText(box->preview()->rows());
            EXPECT_GT(text.count(u'\n'), 3) << name.toStdString();
            EXPECT_EQ(leftOver(text), QString()) << name.toStdString();
            ++formats;
        }
        box->close();
        list->close();
    }
    // The plain text that place leaves in a fresh output.
    static QString placed(const std::function<bool(OutputState &)> &place)
    {
        OutputState o;
        QString buffer;
        o.textBuffer = &buffer;
        EXPECT_TRUE(place(o));
        return buffer;
    }
    int formats = 0;
};

} // namespace

TEST_F(ShippedFormatsTest, EveryShippedFormatIsOutputWithoutPlaceholdersLeftOver)
{
    TestPrompter boxes; // any box fails the test
    // A booking of today, so that the journal shows a row.
    ClBuchung &bookings = *ClBuchung::adr4c();
    const qint64 booking = bookings.newBuchung();
    bookings.buch(booking).setDate(g.date);
    bookings.buch(booking).setWert_brutto(11900);
    bookings.buch(booking).setGeldLinkNew(1);
    bookings.buch(booking).setGegenLinkNew(11);
    bookings.buch(booking).setUmst(1900);
    bookings.buch(booking).setEuro(true);
    setDicStr(bookings.buchDic(booking), QStringLiteral("Name"), QStringLiteral("Barverkauf"));
    recalcKonten(true);
    previewEveryListFormat(QStringLiteral("openPersonen"), ClPersonList::staticMetaObject);
    previewEveryListFormat(QStringLiteral("openArtikel"), ClArtikelWindow::staticMetaObject);
    previewEveryListFormat(QStringLiteral("openFakturierung"), ClFakturList::staticMetaObject);
    previewEveryListFormat(QStringLiteral("openBuchungen"), ClBuchungList::staticMetaObject);
    EXPECT_EQ(formats, 5);

    // The document format in every kind, on the demo's first invoice.
    const qint64 invoice = demoInvoice();
    ASSERT_GE(invoice, 0);
    FaktStruct &doc = ClFaktur::adr4c()->fakt(invoice);
    for (int kind = 0; kind < kFormArtCount; ++kind) {
        doc.setFStatus(qint16(kind));
        const QString text = placed([invoice](OutputState &o) { return buildDocumentRows(o, invoice) == 0; });
        EXPECT_EQ(leftOver(text), QString()) << "kind " << kind;
    }
    doc.setFStatus(kRechnung);

    // The bookkeeping's outputs, after a run of the figures.
    recalcKonten(true);
    for (const quint32 code : {kStatementEUe, kStatementBus, kStatementPrv, kStatementBil, kStatementGld}) {
        const QString text = placed([code](OutputState &o) { return placeStatement(o, code); });
        EXPECT_EQ(leftOver(text), QString()) << statementFormatName(code).toStdString();
    }
    QList<qint64> accounts;
    for (qint64 i = 0; i < ClKonto::adr4c()->count(); ++i)
        accounts << i;
    for (int mode = kListeGeldkonten; mode <= kListeMwstAusgaben; ++mode) {
        const QString text = placed([mode, &accounts](OutputState &o) { return placeKontoListe(o, mode, accounts); });
        EXPECT_EQ(leftOver(text), QString()) << kontoListTitle(mode).toStdString();
    }
    const QString journal = placed([](OutputState &o) { return placeTagesjournal(o, 0, g.date - 365, g.date); });
    EXPECT_EQ(leftOver(journal), QString()) << "Tagesjournal";
    QList<qint64> assets;
    for (qint64 i = 0; i < ClAfa::adr4c()->count(); ++i)
        assets << i;
    const QString afa = placed([&assets](OutputState &o) { return placeAfaTabelle(o, assets); });
    EXPECT_EQ(leftOver(afa), QString()) << "AfA-Tabelle";
}
