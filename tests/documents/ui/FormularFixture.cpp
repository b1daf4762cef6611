/*
 * Sets up the document fixture the window tests run on, together with a small builder that turns a
 * stored document into print rows. The constructor puts that builder into the global output hooks,
 * so a row build reads the document from the store in standInRows and appends its rows through
 * addRow. addRow advances the page and the used height and mirrors the text of each row into the
 * text buffer. Because the hooks are global and hold a pointer to the fixture, the destructor
 * empties them again.
 */
#include "tests/documents/ui/FormularFixture.h"

#include "contacts/PersonAccessors.h"
#include "core/Globals.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "documents/FakturKinds.h"
#include "documents/FakturTitle.h"
#include "documents/FormArtklDic.h"
#include "documents/LinePrices.h"

#include <QDir>

namespace orv::test {

namespace {

AttrString helvetica(const QString &text)
{
    Dict a = Dict::make();
    a.insert(attrkey::font, Value(QStringLiteral("Helvetica")));
    a.insert(attrkey::size, Value(10.0));
    AttrString t;
    attrAppend(t, text, a);
    return t;
}

void addRow(OutputState &o, char16_t kind, qint64 object, QList<PrintItem> items)
{
    constexpr double kHeight = 14.0;
    // A page holds exactly 50 rows, as 50 × 14 = 700 is not above the limit; the 51st row starts
    // the next page with its height counted from zero.
    if (o.usedHeight + kHeight > 700.0) {
        ++o.page;
        o.usedHeight = 0;
    }
    o.usedHeight += kHeight;
    RowRecord r;
    r.page = o.page;
    r.kind = kind;
    r.objectIndex = object;
    // Taken before the append, so the position equals the row's own index in the print data.
    r.position = o.printData.size();
    r.height = kHeight;
    QString plain;
    // The plain text has to be gathered here, before the items are moved into the record.
    for (const PrintItem &item : items)
        plain += (plain.isEmpty() ? QString() : QStringLiteral("  ")) + item.text.text;
    r.items = std::move(items);
    o.printData.append(r);
    if (o.textBuffer && !o.mailTextOnly)
        *o.textBuffer += plain + QLatin1Char('\n');
}

PrintItem at(VarPlacement placement, double column, const QString &text)
{
    return PrintItem{placement, helvetica(text), column, 0};
}

} // namespace

int standInRows(OutputState &o, qint64 fPos)
{
    ClFaktur &store = *ClFaktur::adr4c();
    // Each build starts from an empty state; the text buffer is not cleared, so its text continues
    // whatever the caller left in it.
    o.printData.clear();
    o.page = 0;
    o.usedHeight = 0;
    o.borderLeft = 20;
    o.borderRight = 15;
    o.borderTop = 20;
    if (o.mailTextOnly) {
        if (o.textBuffer)
            *o.textBuffer += QStringLiteral("Guten Tag, anbei Ihre Rechnung.");
        return 0;
    }
    const FaktStruct &f = store.fakt(fPos);
    const Dict faktDic = store.faktDic(fPos);
    const QString number = f.fRech_nr() ? QString::number(f.fRech_nr()) : store.faktNrText(fPos);
    // Object index -1 marks a row that belongs to no document line.
    addRow(o, u'=', -1,
           {at(VarPlacement::Column, 0, kindName(store.formArtArray(), f.fStatus())),
            at(VarPlacement::Column, 30, QStringLiteral("Nr. ") + number)});
    addRow(o, u'=', -1, {at(VarPlacement::Column, 0, fakturRecipientName(store, fPos))});
    addRow(
        o, u'=', -1,
        {at(VarPlacement::Column, 0, QStringLiteral("Format %1").arg(dicLong(faktDic, QStringLiteral("FormatLink"))))});
    // Three head rows and 27 empty ones put the first line's row at index 30.
    while (o.printData.size() < 30)
        addRow(o, u'=', -1, {});
    const Array lines = dicArray(faktDic, line::kLines);
    Amount total = 0;
    for (qsizetype i = 0; i < lines.count(); ++i) {
        const Dict l = lines.at(i).toDict();
        const Amount amount = lineAmount(l, f, faktDic, false);
        total += amount;
        addRow(o, u'>', i,
               {at(VarPlacement::Column, 0, dicString(l, line::kBezeich)),
                at(VarPlacement::RightColumn, 80, amountText(amount, QString(), true))});
        // A line's own text prints on a row of its own below it.
        if (const QString text = dicAttrString(l, line::kText).text; !text.isEmpty())
            addRow(o, u'?', i, {at(VarPlacement::Column, 5, text)});
    }
    addRow(o, u'D', -1, {});
    addRow(o, u'=', -1,
           {at(VarPlacement::Column, 50, QStringLiteral("Summe")),
            at(VarPlacement::RightColumn, 80, amountText(total, QString(), true))});
    return 0;
}

FormularTest::FormularTest()
{
    EXPECT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("PDFs"));
    firmState.pdfFolder = dir.filePath(QStringLiteral("PDFs/"));
    g.dataFolder = dir.path() + QLatin1Char('/');
    fakturOutputHooks() = {};
    // The lambda captures this fixture, so the hook must not outlive it.
    fakturOutputHooks().buildRows = [this](OutputState &o, qint64 fPos) {
        ++builds;
        return standInRows(o, fPos);
    };
    customer = addPerson(7, QStringLiteral("Meier<Anna"), {1});
    setDicStr(persAdrEntry(customer, 0), QStringLiteral("E-Mail"), QStringLiteral("anna@example.org"));
    invoice = addDoc(kRechnung);
    store().fakt(invoice).setFPersLink(7);
    store().fakt(invoice).setFlag(kEuro, true);
    // Two pieces at 617,28 make the total of 1.234,56 that tests compare against.
    addLine(invoice, QStringLiteral("Beratung"), 2, 61728);
}

FormularTest::~FormularTest() { fakturOutputHooks() = {}; }

void FormularTest::addLine(qint64 fPos, const QString &text, qint64 pieces, qint64 cents)
{
    const Dict l = Dict::make();
    setDicStr(l, line::kBezeich, text);
    // Quantities are stored in hundredths, so 2 pieces become 200; the VAT rate likewise, 1900 for
    // 19 %.
    setDicLong(l, line::kAnzahl, pieces * 100);
    setDicLong(l, line::kBrutto, cents);
    setDicLong(l, line::kMwst, 1900);
    dicArray(store().faktDic(fPos), line::kLines).append(Value(l));
}

} // namespace orv::test
