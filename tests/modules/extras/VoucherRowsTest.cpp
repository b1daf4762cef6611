// Which rows a line's voucher prints, from its travel fields and supplier.

#include "modules/extras/VoucherRows.h"

#include "core/record/Accessors.h"
#include "documents/FormArtklDic.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

// Checks the voucher rows chosen for one line as a single text. codesOf joins the row codes with
// spaces and puts a question mark after each row that is not required, so one comparison per case
// covers which rows come, their order and their required flag.
QString codesOf(const QList<VoucherRow> &rows)
{
    QStringList codes;
    for (const VoucherRow &row : rows)
        codes << row.code + (row.required ? QString() : QStringLiteral("?"));
    return codes.join(u' ');
}

} // namespace

TEST(VoucherRows, FollowTheTravelFields)
{
    const Dict supplierWithStreet = Dict::make();
    const Array entries = dicArray(supplierWithStreet, QStringLiteral("PersAdrArray"));
    const Dict entry = Dict::make();
    setDicStr(entry, QStringLiteral("Strasse"), QStringLiteral("Hafenstraße 3"));
    entries.append(Value(entry));
    struct Case {
        const char *what;
        qint64 quantity;
        const char *departure, *arrival, *notes;
        qint64 extras;
        bool street;
        const char *codes;
    };
    // The quantity, the two places, the notes, the extras and the supplier's street vary together.
    // With quantity 0, no place and a street, the case expects #B2 and #D3 and no #C2; #J1 is
    // expected for extras 8 but not for extras 1.
    const Case cases[] = {
        {"both places", 200, "Hotel", "Flughafen", "", 0, true, "#K #A1 #B1 #C1 #C2 #D1 #E1 #F1 #G1 #H1 #I1 #Z?"},
        {"departure only", 200, "Hotel", "", "", 0, true, "#K #A1 #B1 #C1 #C2 #D2 #F1 #G1 #H1 #I1 #Z?"},
        {"meeting at the supplier", 0, "", "", "Bitte pünktlich", 8, true,
         "#K #A1 #B2 #C1 #D3 #F1 #G1 #H1 #I1 #J1? #Z?"},
        {"no place at all", 100, "", "", "", 1, false, "#K #A1 #B1 #C1 #C2 #F1 #G1 #H1 #I1 #Z?"},
        {"arrival only", 100, "", "Bahnhof", "", 0, false, "#K #A1 #B1 #C1 #C2 #E1 #F1 #G1 #H1 #I1 #Z?"},
    };
    for (const Case &c : cases) {
        const Dict line = Dict::make();
        setDicLong(line, line::kAnzahl, c.quantity);
        setDicStr(line, vostek::kAbfahrt, QString::fromUtf8(c.departure));
        setDicStr(line, vostek::kAnkunft, QString::fromUtf8(c.arrival));
        setDicStr(line, vostek::kDiverses, QString::fromUtf8(c.notes));
        setDicLong(line, vostek::kExtras, c.extras);
        // A case without a street passes an empty Dict as the supplier.
        EXPECT_EQ(codesOf(voucherRows(line, c.street ? supplierWithStreet : Dict())).toStdString(), c.codes) << c.what;
    }
}
