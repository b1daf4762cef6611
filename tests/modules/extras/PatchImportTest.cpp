// The supplier's patch list: entries with prices behind the currency mark
// read exactly (one that would be cut is refused), headings and empty
// lines skipped.

#include "modules/extras/PatchImport.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PatchImport, ReadsEntriesAndSkipsHeadings)
{
    const QString text = QStringLiteral("Marks & No.,Motiv,Anzahl,Einzelpreis,Gesamtpreis\r\n"
                                        "Auftrags-Nummer,,,,\r\n"
                                        "\r\n"
                                        "A-1029,\"Adler, rot\",25,US$1.15,US$28.75\f"
                                        "B-7,Löwe,3,EUR0.29,EUR0.87\n"
                                        "C-3,Bär,2,US$1.155,US$2.31\n");
    Array list = Array::make();
    // A price it would have to cut leaves its entry out, named.
    EXPECT_EQ(readPatchList(text, list),
              QStringList{QStringLiteral("Zeile 5: Preis von Aufnäher C-3 mit mehr als zwei Nachkommastellen")});
    EXPECT_EQ(g.fieldSeparator, QStringLiteral(","));
    ASSERT_EQ(list.count(), 2);
    struct Expected {
        const char *number, *motif;
        qint64 count, unit, total;
    };
    const Expected expected[] = {{"A-1029", "Adler, rot", 25, 115, 2875}, {"B-7", "Löwe", 3, 29, 87}};
    for (qsizetype i = 0; i < 2; ++i) {
        const Dict entry = list.at(i).toDict();
        const Expected &e = expected[i];
        EXPECT_EQ(dicString(entry, QStringLiteral("Nummer")), QString::fromUtf8(e.number));
        EXPECT_EQ(dicString(entry, QStringLiteral("Motiv")), QString::fromUtf8(e.motif));
        EXPECT_EQ(dicLong(entry, QStringLiteral("Anzahl")), e.count);
        EXPECT_EQ(dicLong(entry, QStringLiteral("Einzelpreis")), e.unit) << e.number;
        EXPECT_EQ(dicLong(entry, QStringLiteral("Gesatpreis")), e.total) << e.number;
    }
}

// A field longer than a text of the program may be leaves its line out,
// named with its number; the lines around it are read.
TEST(PatchImport, LeavesOutAndNamesOverlongLines)
{
    const QString text = QStringLiteral("A-1,%1,1,US$1.00,US$1.00\r\nB-2,Löwe,3,EUR0.29,EUR0.87\r\n")
                             .arg(QString(1001, u'm'));
    Array list = Array::make();
    EXPECT_EQ(readPatchList(text, list),
              QStringList{QStringLiteral("Zeile 1: Feld 2 „mmmmmmmmmmmmmmmmmmmm…“ hat 1.001 Zeichen, höchstens 1.000")});
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(dicString(list.at(0).toDict(), QStringLiteral("Nummer")), QStringLiteral("B-2"));
}
