#pragma once
// The articles of the article benchmarks: n articles of five kinds with a
// number, two sale prices, stock and a supplier with its order number and
// purchase price.

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"

#include <QStringList>

namespace orv::bench {

// Fills the set-up article store.
inline void fillArticles(int n)
{
    ClArtikel &store = *ClArtikel::adr4c();
    const QStringList kinds = {QStringLiteral("Holzschraube"), QStringLiteral("Dübel"), QStringLiteral("Winkel"),
                               QStringLiteral("Kopierpapier"), QStringLiteral("Kugelschreiber")};
    for (int i = 0; i < n; ++i) {
        const Dict a = Dict::make();
        setDicLong(a, artkey::kLink, i + 1);
        setDicLong(a, QStringLiteral("Pos"), i + 1);
        setDicStr(a, artkey::kNr, QString::number(100000 + (i * 7919) % n));
        setDicStr(a, artkey::kBezeich, QStringLiteral("%1 Größe %2").arg(kinds.at(i % 5)).arg(i % 97));
        setDicBool(a, artkey::kNetto, i % 2 == 0);
        setDicBool(a, artkey::kEuro, true);
        setDicLong(a, artkey::kMwstIdx, 2);
        setDicLong(a, artkey::kBestand, (i % 50) * 100);
        setVkPreis(a, 0, 1000 + i % 900);
        setVkPreis(a, 1, 900 + i % 800);
        setVkAnzahl(a, 1, 1000);
        setLiefLong(a, 0, artkey::kLiefLink, 1 + i % 20);
        setLiefString(a, 0, artkey::kBestellNr, QStringLiteral("3-%1-%2").arg(i % 100).arg(i));
        setEkPreis(a, 0, 0, 500 + i % 400);
        store.data().append(Value(a));
    }
}

} // namespace orv::bench
