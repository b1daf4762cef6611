// The bookkeeping's fixed records are file and wire layouts: every
// accessor writes exactly its bytes at its offset, little-endian, reads
// back what it wrote and leaves every other byte alone.

#include "bookkeeping/AfaStruct.h"
#include "bookkeeping/BuchStruct.h"
#include "bookkeeping/KontengruppeStruct.h"
#include "bookkeeping/KontoStruct.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// One row of a layout table. Reader and writer work in qint64, so that fields of different types
// and widths fit into one list.
template <class R>
struct Field {
    const char *name;
    int offset;
    int width;
    std::function<void(R &, qint64)> write;
    std::function<qint64(const R &)> read;
    // Must fit the type the getter returns, or it does not read back equal: 0xBEEF needs an
    // unsigned 16-bit field, since a signed one would return a negative number.
    qint64 sentinel;
};

// Puts the bytes together from the last to the first, so the result is the little-endian value
// whatever the byte order of the machine. The bytes 02 01 00 03 give 0x03000102.
template <class R>
quint64 rawAt(const R &r, int offset, int width)
{
    quint64 v = 0;
    for (int b = width - 1; b >= 0; --b)
        v = (v << 8) | quint8(r.bytes()[offset + b]);
    return v;
}

// Each field gets a record of its own, so a stray write is blamed on the field that made it.
template <class R>
void checkFields(const std::vector<Field<R>> &fields)
{
    for (const Field<R> &f : fields) {
        SCOPED_TRACE(f.name);
        R r;
        // Fills the record after its constructor has run, so a byte that an accessor wrongly sets
        // to zero shows as well.
        std::memset(r.bytes(), 0xA5, sizeof r);
        f.write(r, f.sentinel);
        // Reading back alone proves little: a getter and a setter sharing the same wrong offset
        // would agree. The raw bytes below settle the place.
        EXPECT_EQ(f.read(r), f.sentinel);
        // Shifting a 64-bit value by 64 is undefined, so width 8 has its own case. For width 2 the
        // mask is 0xFFFF, and the sentinel -1900 is compared as 0xF894.
        const quint64 mask = f.width == 8 ? ~quint64(0) : (quint64(1) << (8 * f.width)) - 1;
        EXPECT_EQ(rawAt(r, f.offset, f.width), quint64(f.sentinel) & mask);
        for (int b = 0; b < int(sizeof r); ++b) {
            // The assertion leaves the function at the first stray byte, so the fields after it
            // are not checked in that run.
            if (b < f.offset || b >= f.offset + f.width) {
                ASSERT_EQ(quint8(r.bytes()[b]), 0xA5) << "byte " << b;
            }
        }
    }
}

// Builds a Field from the accessors' names. The value is cast to the getter's return type before
// the setter gets it, so the narrowing is explicit and follows the record's own declaration.
#define FIELD(R, name, offset, width, getter, setter, sentinel)                                                      \
    Field<R>                                                                                                           \
    {                                                                                                                  \
        name, offset, width, [](R &r, qint64 v) { r.setter(decltype(r.getter())(v)); },                              \
            [](const R &r) { return qint64(r.getter()); }, sentinel                                                    \
    }

} // namespace

TEST(BookkeepingRecords, BookingFieldsSitAtTheirOffsets)
{
    // The value for saldo has eight different bytes, so any swap of bytes shows. Negative values
    // such as -0x7EFFFFFF for b_link, stored as 0x81000001, check that the sign survives.
    checkFields<BuchStruct>({
        FIELD(BuchStruct, "disp", 0, 4, disp, setDisp, -7),
        FIELD(BuchStruct, "bit", 4, 2, bit, setBit, 0x8401),
        FIELD(BuchStruct, "b_faktLink", 8, 4, b_faktLink, setB_faktLink, 0x03000102),
        FIELD(BuchStruct, "remind_date_old", 14, 2, remind_date_old, setRemind_date_old, 44001),
        FIELD(BuchStruct, "date", 16, 2, date, setDate, 0xBEEF),
        FIELD(BuchStruct, "umst", 22, 2, umst, setUmst, -1900),
        FIELD(BuchStruct, "interval", 24, 2, interval, setInterval, 5),
        FIELD(BuchStruct, "b_bit", 26, 2, b_bit, setB_bit, 0x0007),
        FIELD(BuchStruct, "buch_nr", 32, 4, buch_nr, setBuch_nr, 2026123),
        FIELD(BuchStruct, "wert_brutto", 48, 8, wert_brutto, setWert_brutto, -0x0102030405060708LL),
        FIELD(BuchStruct, "saldo", 56, 8, saldo, setSaldo, 0x1122334455667788LL),
        FIELD(BuchStruct, "geldLinkNew", 72, 4, geldLinkNew, setGeldLinkNew, 0x01000002),
        FIELD(BuchStruct, "gegenLinkNew", 76, 4, gegenLinkNew, setGegenLinkNew, 0x0100001F),
        FIELD(BuchStruct, "dicIdx", 84, 4, dicIdx, setDicIdx, 0x00ABCDEF),
        FIELD(BuchStruct, "b_link", 88, 4, b_link, setB_link, -0x7EFFFFFF),
    });
    // The flags are bits of their words.
    BuchStruct b;
    b.setDeleted(true);
    b.setMark(true);
    b.setEuro(true);
    b.setNoGeldKto(true);
    // Comparing whole words shows that a new record starts with these flags clear and that the
    // setters add up: 0x8400 holds two bits, and so does 0x0006.
    EXPECT_EQ(b.bit(), 0x8400);
    EXPECT_EQ(b.b_bit(), 0x0006);
}

TEST(BookkeepingRecords, AccountFieldsSitAtTheirOffsets)
{
    checkFields<KontoStruct>({
        FIELD(KontoStruct, "disp", 0, 4, disp, setDisp, 12),
        FIELD(KontoStruct, "bit", 4, 2, bit, setBit, 0x8400),
        FIELD(KontoStruct, "datev_nr", 8, 4, datev_nr, setDatev_nr, 8400),
        FIELD(KontoStruct, "summe", 16, 8, summe, setSumme, -123456789012LL),
        FIELD(KontoStruct, "priv_proz", 24, 2, priv_proz, setPriv_proz, 3000),
        FIELD(KontoStruct, "umst_satz", 26, 2, umst_satz, setUmst_satz, 6),
        FIELD(KontoStruct, "b", 28, 2, b, setB, 0xD500),
        FIELD(KontoStruct, "listPosition", 30, 2, listPosition, setListPosition, -3),
        FIELD(KontoStruct, "umst_betrag", 36, 8, umst_betrag, setUmst_betrag, 0x0807060504030201LL),
        FIELD(KontoStruct, "gruppeLink", 52, 4, gruppeLink, setGruppeLink, 0x02000003),
        FIELD(KontoStruct, "kDicIdx", 60, 4, kDicIdx, setKDicIdx, 77),
        FIELD(KontoStruct, "stand", 72, 8, stand, setStand, -5),
        FIELD(KontoStruct, "ktoLink", 92, 4, ktoLink, setKtoLink, 31),
    });
    KontoStruct k;
    // The old colours are set by index, which a FIELD row cannot express; index 2 has to land in
    // bytes 84 and 85.
    k.setColorOld(2, 0xFFFF);
    EXPECT_EQ(rawAt(k, 84, 2), 0xFFFFu);
}

TEST(BookkeepingRecords, AccountGroupFieldsSitAtTheirOffsets)
{
    using G = KontengruppeStruct;
    // Ten sums of eight bytes lie back to back from 144 to 223, with listPosition right behind at
    // 224, so a shifted offset would run into a neighbour. The largest qint64 in summe_aktiva
    // fills all eight bytes.
    checkFields<G>({
        FIELD(G, "disp", 0, 4, disp, setDisp, 3),
        FIELD(G, "bit", 4, 2, bit, setBit, 0x0400),
        FIELD(G, "nr", 72, 4, nr, setNr, 40),
        FIELD(G, "geld", 82, 2, geld, setGeld, -1),
        FIELD(G, "pDicIdx", 124, 4, pDicIdx, setPDicIdx, 9),
        FIELD(G, "p_link", 128, 4, p_link, setP_link, 0x05000001),
        FIELD(G, "summe", 144, 8, summe, setSumme, 1),
        FIELD(G, "soll_sum", 152, 8, soll_sum, setSoll_sum, 2),
        FIELD(G, "haben_sum", 160, 8, haben_sum, setHaben_sum, 3),
        FIELD(G, "soll_sum_privat", 168, 8, soll_sum_privat, setSoll_sum_privat, 4),
        FIELD(G, "haben_sum_privat", 176, 8, haben_sum_privat, setHaben_sum_privat, 5),
        FIELD(G, "geld_members", 184, 8, geld_members, setGeld_members, 6),
        FIELD(G, "gegen_privat_members", 192, 8, gegen_privat_members, setGegen_privat_members, 7),
        FIELD(G, "gegen_geschaeft_members", 200, 8, gegen_geschaeft_members, setGegen_geschaeft_members, 8),
        FIELD(G, "summe_passiva", 208, 8, summe_passiva, setSumme_passiva, -9),
        FIELD(G, "summe_aktiva", 216, 8, summe_aktiva, setSumme_aktiva, 0x7FFFFFFFFFFFFFFFLL),
        FIELD(G, "listPosition", 224, 2, listPosition, setListPosition, 2),
    });
}

TEST(BookkeepingRecords, AssetFieldsSitAtTheirOffsets)
{
    using A = AfaStruct;
    // The price of -0x0102030405060708 has to be stored from byte 192 on as F8 F8 F9 FA FB FC FD
    // FE.
    checkFields<A>({
        FIELD(A, "disp", 0, 4, disp, setDisp, -2),
        FIELD(A, "mwst", 10, 2, mwst, setMwst, 1900),
        FIELD(A, "kaufdatum", 18, 2, kaufdatum, setKaufdatum, 0xBEEF),
        FIELD(A, "jahre", 88, 4, jahre, setJahre, 20),
        FIELD(A, "geldgruppeLink", 156, 4, geldgruppeLink, setGeldgruppeLink, 0x01000002),
        FIELD(A, "gegengruppeLink", 160, 4, gegengruppeLink, setGegengruppeLink, 0x01000003),
        FIELD(A, "angelegt", 164, 2, angelegt, setAngelegt, 1),
        FIELD(A, "vongeldkontoLink", 168, 4, vongeldkontoLink, setVongeldkontoLink, 0x0200000A),
        FIELD(A, "aDicIdx", 172, 4, aDicIdx, setADicIdx, 4711),
        FIELD(A, "afaLink", 176, 4, afaLink, setAfaLink, 0x03000007),
        FIELD(A, "nettopreis", 192, 8, nettopreis, setNettopreis, -0x0102030405060708LL),
    });
    // The flags are single bits of their words, the other bits kept.
    const struct {
        const char *name;
        int offset;
        quint16 bit;
        // A pointer to the setter lets one loop test all three flags; deleted and mark share the
        // word at 4, euro is in the one at 8.
        void (A::*set)(bool);
    } flags[] = {{"deleted", 4, 0x0400, &A::setDeleted}, {"mark", 4, 0x8000, &A::setMark}, {"euro", 8, 0x0002, &A::setEuro}};
    for (const auto &f : flags) {
        SCOPED_TRACE(f.name);
        A a;
        // In 0xA5A5 the bits 0x0400 and 0x8000 are set and 0x0002 is clear. Clearing deleted gives
        // 0xA1A5 and setting it gives 0xA5A5 again; for euro only the setting changes the word, to
        // 0xA5A7.
        std::memset(a.bytes(), 0xA5, sizeof a);
        (a.*f.set)(false);
        EXPECT_EQ(rawAt(a, f.offset, 2), quint64(0xA5A5 & ~f.bit));
        (a.*f.set)(true);
        EXPECT_EQ(rawAt(a, f.offset, 2), quint64(0xA5A5 | f.bit));
    }
}

