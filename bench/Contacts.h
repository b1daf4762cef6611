/*
 * Builds repeatable test contacts by plain arithmetic on an index, with no random source, so two
 * runs of the same size fill the store alike. fillContacts takes the global contact store, adds
 * the groups first and then appends one Dict per contact, with contactEntry supplying the address
 * entries. It only appends and clears nothing, so the store must be set up and empty beforehand; a
 * second call would double the groups and contacts.
 */
#pragma once
// The contacts of the contact benchmarks: n contacts with one or two address
// entries, a group, a payment state and now and then a remark, over five
// groups of the store.

#include "contacts/ClPerson.h"
#include "core/record/Accessors.h"

#include <QStringList>

namespace orv::bench {

// Each field takes i through its own divisor, so the fields repeat at different intervals. For i =
// 13 and no firm: Herr, Schmidt<Hans, Bahnhofstraße 14, 22948 Leipzig. i must not be negative,
// since it ends up as a list index.
inline Dict contactEntry(qint64 link, int i, bool firm)
{
    // The moduli used below (12, 9, 9 and 5) are the lengths of these four lists; a list and its
    // modulus have to change together, or at() runs out of range.
    static const QStringList kLast = {QStringLiteral("Müller"),   QStringLiteral("Schmidt"), QStringLiteral("Schneider"),
                                      QStringLiteral("Fischer"),  QStringLiteral("Weber"),   QStringLiteral("Meier"),
                                      QStringLiteral("Wagner"),   QStringLiteral("Becker"),  QStringLiteral("Schulz"),
                                      QStringLiteral("Hoffmann"), QStringLiteral("Koch"),    QStringLiteral("Richter")};
    static const QStringList kFirst = {QStringLiteral("Anna"),  QStringLiteral("Hans"),   QStringLiteral("Eva"),
                                       QStringLiteral("Peter"), QStringLiteral("Julia"),  QStringLiteral("Jürgen"),
                                       QStringLiteral("Lena"),  QStringLiteral("Thomas"), QStringLiteral("Sabine")};
    static const QStringList kTowns = {QStringLiteral("Berlin"),  QStringLiteral("München"),  QStringLiteral("Köln"),
                                       QStringLiteral("Hamburg"), QStringLiteral("Leipzig"),  QStringLiteral("Freiburg"),
                                       QStringLiteral("Bremen"),  QStringLiteral("Nürnberg"), QStringLiteral("Dresden")};
    static const QStringList kStreets = {QStringLiteral("Hauptstraße"), QStringLiteral("Bahnhofstraße"),
                                         QStringLiteral("Lindenweg"), QStringLiteral("Am Markt"),
                                         QStringLiteral("Gartenstraße")};
    const Dict e = Dict::make();
    setDicLong(e, QStringLiteral("Link"), link);
    if (firm) {
        setDicStr(e, QStringLiteral("Titel"), QStringLiteral("Firma"));
        setDicStr(e, QStringLiteral("Name1"), QStringLiteral("%1 & Partner GmbH").arg(kLast.at(i % 12)));
        setDicBool(e, QStringLiteral("IsFirma"), true);
    } else {
        setDicStr(e, QStringLiteral("Titel"), i % 2 ? QStringLiteral("Herr") : QStringLiteral("Frau"));
        setDicStr(e, QStringLiteral("Name1"), kLast.at(i % 12) + u'<' + kFirst.at((i / 12) % 9));
    }
    setDicStr(e, QStringLiteral("Strasse"), QStringLiteral("%1 %2").arg(kStreets.at((i / 7) % 5)).arg(i % 97 + 1));
    // The remainder is 0 to 89998, so the result is 10000 to 99998 and has five digits without
    // padding. The int product fits up to i = 271181.
    setDicStr(e, QStringLiteral("PLZ"), QStringLiteral("%1").arg(10000 + (i * 7919) % 89999, 5, 10, QChar(u'0')));
    setDicStr(e, QStringLiteral("Ort"), kTowns.at((i / 3) % 9));
    setDicStr(e, QStringLiteral("Land"), QStringLiteral("Deutschland"));
    setDicStr(e, QStringLiteral("Telefon"), QStringLiteral("0%1 %2").arg(30 + i % 900).arg(100000 + i));
    setDicStr(e, QStringLiteral("E-Mail"), QStringLiteral("kontakt%1@example.de").arg(i));
    return e;
}

// Fills the set-up contact store.
inline void fillContacts(int n)
{
    ClPerson &store = *ClPerson::adr4c();
    // As in a file the program wrote: the old-data conversions are behind it.
    for (const char *marker : {"Conv11_0_1", "Conv11_5", "Conv11_7_6_7"})
        setDicBool(store.baseDic(), QString::fromLatin1(marker), true);
    for (qint64 l = 1; l <= 5; ++l) {
        const Dict gr = Dict::make();
        setDicLong(gr, QStringLiteral("Link"), l);
        setDicStr(gr, QStringLiteral("Name"), QStringLiteral("Gruppe %1").arg(l));
        store.groupArray().append(Value(gr));
    }
    for (int i = 0; i < n; ++i) {
        const Dict p = Dict::make();
        setDicLong(p, QStringLiteral("Link"), i + 1);
        // Unique but unsorted numbers as long as n is no multiple of 37: with n = 10000, i = 1
        // gives 10037 and i = 271 gives 10027.
        setDicStr(p, QStringLiteral("Nr"), QString::number(10000 + (i * 37) % n));
        const Array entries = dicArray(p, QStringLiteral("PersAdrArray"));
        entries.append(Value(contactEntry(0, i, i % 4 == 0)));
        // The array gets two elements either way, an empty Dict standing in where there is no
        // second address. The shift by 5 gives the second entry another name than the first.
        entries.append(Value(i % 3 == 0 ? contactEntry(1, i + 5, false) : Dict::make()));
        const IndexSet groups = IndexSet::make();
        groups.add(quint64(1 + i % 5));
        setDicObject(p, QStringLiteral("GroupIdxSet"), Value(groups));
        setDicLong(p, QStringLiteral("RechStatus"), -2);
        // As i is a multiple of 10 here, only the years 1990, 2000 and 2010 occur.
        if (i % 10 == 0)
            setDicStr(p, QStringLiteral("Bemerk1"), QStringLiteral("Stammkunde seit %1").arg(1990 + i % 30));
        store.data().append(Value(p));
    }
}

} // namespace orv::bench
