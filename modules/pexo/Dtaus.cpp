/*
 * Turns the marked bookings of the store into up to three payment files, built in memory by
 * `DtausFile` as fixed-position records. `makeDTAUSFiles` drives the run: it sorts out the marks,
 * checks members and suppliers, joins bookings under a head booking that carries sum and
 * settlement numbers, then asks for a path and writes one file after another. Sum and numbers live
 * in the bookings themselves, so they are reset before grouping and read again for the purpose
 * text. Bookings get their collected flags only after their file has been closed, and those flags
 * keep them out of the next run.
 */
#include "modules/pexo/Dtaus.h"

#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/AtomicFile.h"
#include "core/files/TypeCodes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"
#include "core/time/DateText.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"

#include <QDate>
#include <QHash>
#include <QStringList>
#include <vector>

namespace orv {

namespace {

// The A and E records take one segment, a C record two.
constexpr int kDtausSegment = 128;
constexpr int kDtausTextWidth = 27;

// Accepts ASCII digits only, since the text later goes through `toLatin1` into the record; empty
// text fails.
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return !text.isEmpty();
}

// Left-aligned, blank-filled and cut to the width.
QByteArray dtausField(const QByteArray &bytes, int width) { return bytes.left(width).leftJustified(width, ' '); }

// Right-aligned and zero-filled (the digits were checked before).
QByteArray dtausNumber(const QString &digits, int width) { return digits.toLatin1().rightJustified(width, '0', true); }

// The amount must not be negative and must fit the width: a longer number is not cut and would run
// into the next field. 12345 at width 11 becomes "00000012345".
QByteArray dtausAmount(qint64 amount, int width) { return QByteArray::number(amount).rightJustified(width, '0'); }

// Places the bytes at the 1-based position of the record.
void put(QByteArray &record, int pos, const QByteArray &bytes) { record.replace(pos - 1, bytes.size(), bytes); }

// `g.date` counts days from 1 January 1904, which is day 0; day 1 gives "020104".
QByteArray dtausToday()
{
    const QDate day = QDate(1904, 1, 1).addDays(g.date);
    return day.toString(QStringLiteral("ddMMyy")).toLatin1();
}

// One file being made: its bytes and control sums. The file is small (256
// bytes a payment) and goes to disk as a whole at the end, replacing what
// lies at the chosen name: a link found there is replaced, never written
// through.
class DtausFile {
public:
    // Bank code and account must have passed `isDtausBankCode` and `isDtausAccount`, because they
    // are placed without another check.
    DtausFile(const DtausSender &sender, bool credit, int kind, bool euro)
        : senderName_(dtausField(dtausText(sender.name), kDtausTextWidth)), senderBlz_(sender.blz.toLatin1()),
          senderKonto_(dtausNumber(sender.konto, 10)), credit_(credit), kind_(kind), euro_(euro)
    {}

    // Starts the file with its A record and must come before the first C record. It only remembers
    // the path; the disk is first touched in `closeDTAUSFile`.
    int open(const QString &path)
    {
        path_ = path;
        // Blank-filled first, so positions that no `put` reaches stay blanks and the record keeps
        // its length.
        QByteArray a(kDtausSegment, ' ');
        put(a, 1, "0128A");
        put(a, 6, credit_ ? "GK" : "LK");
        put(a, 8, senderBlz_);
        put(a, 16, "00000000");
        put(a, 24, senderName_);
        put(a, 51, dtausToday());
        put(a, 61, senderKonto_);
        put(a, 71, "0000000000");
        put(a, 128, euro_ ? "1" : " ");
        return write(a);
    }

    // Adds one payment and keeps count, total and control sums in step for the E record. Name and
    // purpose each hold 27 characters in the fixed part and 27 more in an extension. The amount
    // must be positive, for credits too; the caller turns the sign.
    int writeDTAUSRecordC(const QString &name, const QString &blz, const QString &konto, qint64 amount,
                          const QString &purpose)
    {
        // Cut after the conversion, because it can lengthen the text: "Müller" becomes "MUELLER".
        const QByteArray nameText = dtausText(name).left(2 * kDtausTextWidth);
        const QByteArray purposeText = dtausText(purpose).left(2 * kDtausTextWidth);
        QList<QByteArray> extensions;
        if (nameText.size() > kDtausTextWidth)
            extensions << "01" + dtausField(nameText.mid(kDtausTextWidth), kDtausTextWidth);
        if (purposeText.size() > kDtausTextWidth)
            extensions << "02" + dtausField(purposeText.mid(kDtausTextWidth), kDtausTextWidth);
        // Two full segments whatever the number of extensions; the second extension ends at
        // position 245 of 256.
        QByteArray c(2 * kDtausSegment, ' ');
        // The length field counts used bytes, not the 256 written: "0187" without extension,
        // "0216" with one, "0245" with both. A 40-character name with a short purpose gives
        // "0216", its last 13 characters standing in the "01" extension.
        put(c, 1, QByteArray::number(187 + 29 * extensions.size()).rightJustified(4, '0'));
        put(c, 5, "C");
        put(c, 6, "00000000");
        put(c, 14, blz.toLatin1());
        put(c, 22, dtausNumber(konto, 10));
        put(c, 32, "0000000000000");
        put(c, 45, credit_ ? "51000" : kind_ == 0 ? "05000" : "04000");
        // The amount stands in one of two fields by currency, here or at position 80, and the
        // other is zero. The E record splits its totals the same way.
        put(c, 51, euro_ ? dtausAmount(0, 11) : dtausAmount(amount, 11));
        put(c, 62, senderBlz_);
        put(c, 70, senderKonto_);
        put(c, 80, euro_ ? dtausAmount(amount, 11) : dtausAmount(0, 11));
        put(c, 94, dtausField(nameText, kDtausTextWidth));
        put(c, 129, senderName_);
        put(c, 156, dtausField(purposeText, kDtausTextWidth));
        put(c, 183, euro_ ? "1" : " ");
        put(c, 186, QByteArray::number(extensions.size()).rightJustified(2, '0'));
        // Both extension places are filled; an unused one gets "00" and blanks. A purpose
        // extension moves into the first place when the name needs none.
        for (int i = 0; i < 2; ++i)
            put(c, 188 + 29 * i, i < extensions.size() ? extensions.at(i) : "00" + QByteArray(kDtausTextWidth, ' '));
        ++count_;
        total_ += amount;
        addDigitString(kontoSum_, konto.toLatin1());
        addDigitString(blzSum_, blz.toLatin1());
        return write(c);
    }

    // The E record; the file then replaces whatever was at the path. 0 or -1.
    int closeDTAUSFile()
    {
        QByteArray e(kDtausSegment, ' ');
        put(e, 1, "0128E");
        put(e, 11, QByteArray::number(count_).rightJustified(7, '0'));
        put(e, 18, euro_ ? dtausAmount(0, 13) : dtausAmount(total_, 13));
        put(e, 31, kontoSum_);
        put(e, 48, blzSum_);
        put(e, 65, euro_ ? dtausAmount(total_, 13) : dtausAmount(0, 13));
        // Must precede the replacement below, which hands over `bytes_` as it stands.
        write(e);
        QString error;
        if (replaceFileAtDataName(path_, bytes_, &error,
                                  ReplaceOptions{false, fourCharCode("DTA1"), fourCharCode("OrVi")}) < 0) {
            errorBox(fmt("|Die DTAUS-Datei||%@||konnte nicht geschrieben werden: %@", path_, error));
            return -1;
        }
        return 0;
    }

private:
    int write(const QByteArray &bytes)
    {
        bytes_ += bytes;
        return 0;
    }

    QByteArray bytes_;
    QString path_;
    QByteArray senderName_, senderBlz_, senderKonto_;
    bool credit_;
    // Matters for debits only, where it picks the text key; credits ignore it.
    int kind_;
    bool euro_;
    qint64 count_ = 0;
    qint64 total_ = 0;
    // Must stay exactly 17 ASCII digits, since `addDigitString` addresses positions 0 to 16
    // directly.
    QByteArray kontoSum_ = QByteArray(17, '0');
    QByteArray blzSum_ = QByteArray(17, '0');
};

// Ends in a blank so a message can follow; `collectedText` trims it off.
QString memberText(const Dict &member, const Dict &booking)
{
    return fmt("%@ Kundennr. %@ ", getPersName1(member, 0), dicString(booking, QStringLiteral("PexoKundNr")));
}

// The checks of one marked booking before anything is written; the
// message, or empty when it passes.
QString dtausRefusal(const PexoStruct &r, const Dict &booking, const Dict &member)
{
    const QString nr = dicString(booking, QStringLiteral("PexoKundNr"));
    if (!member)
        return fmt("Kundennr. %@ %@|| ist nicht in der Kundendatei", nr,
                   dicString(booking, QStringLiteral("PexoName")));
    // The purpose text reads the supplier's contact later, so it has to exist now.
    if (!pexoContact(dicString(booking, QStringLiteral("PexoLiefNr"))))
        return fmt("Lieferant %@|| ist nicht in der Datei", dicString(booking, QStringLiteral("PexoLiefNr")));
    const qint64 einzug = PersonView(member).einzugsart();
    // Only a booking with a positive gross needs the member's consent to debits; a credit note
    // passes without it but still needs the bank data below.
    if (r.brutto() > 0 && einzug != 1 && einzug != 2)
        return memberText(member, booking) + QStringLiteral("|| nimmt nicht am Bankeinzug/Abbuchung teil.");
    // Trimmed just as when the C record is written, so the checked text is the written text.
    const QString konto = PersonView(member).konto().trimmed();
    const QString blz = PersonView(member).blz().trimmed();
    // Missing data is tested before the format, so the user reads "fehlt" and not a complaint
    // about digits.
    if (konto.isEmpty())
        return memberText(member, booking) + QStringLiteral("|| Kontonummer fehlt");
    if (blz.isEmpty())
        return memberText(member, booking) + QStringLiteral("|| Bankleitzahl fehlt");
    if (!isDtausAccount(konto))
        return memberText(member, booking) + QStringLiteral("|| Kontonummer muss 1 bis 10 Ziffern haben");
    if (!isDtausBankCode(blz))
        return memberText(member, booking) + QStringLiteral("|| Bankleitzahl muss 8 Ziffern haben");
    return {};
}

// Builds the purpose from the head booking, so the group's sum and numbers must be complete.
// Members of the separate group get supplier and manufacturer's invoice number. Otherwise the
// count of distinct settlement numbers decides: 12, 15 and 19 give "Abr.12,15,19", a single one is
// named with supplier and print date.
QString dtausPurpose(const ClPexo &store, qint64 head, const Dict &member)
{
    const PexoStruct &q = store.rec(head);
    const Dict booking = store.pexoDic(head);
    const QString supplier =
        PersonView(pexoContact(dicString(booking, QStringLiteral("PexoLiefNr")))).bemerk2();
    if (isInPexoGroup(member, QString::fromUtf8(kPexoGroupSeparat)))
        return fmt("%@ %@", supplier, dicString(booking, QStringLiteral("PexoHerstRechNr")));
    const qint64 n1 = q.rech_nr(), n2 = q.rech_nr2(), n3 = q.rech_nr3(), n4 = q.rech_nr4();
    switch (q.anz_rech()) {
    case 2: return fmt("Abr.%ld, Abr.%ld", n1, n2);
    case 3: return fmt("Abr.%ld,%ld,%ld", n1, n2, n3);
    case 4: return fmt("Abr.%ld,%ld,%ld,%ld", n1, n2, n3, n4);
    // 5 stands for five or more; only four numbers are kept, hence the dots.
    case 5: return fmt("Abr.%ld,%ld,%ld,%ld...", n1, n2, n3, n4);
    default: return fmt("%@ Abr.%ld %@", supplier, n1, dayNumberText(q.druck_date(), 1));
    }
}

// Collected by an earlier file, or marked as paid by the member.
bool isCollected(const PexoStruct &r) { return r.dtaus() || r.kunde_bezahlt(); }

// "Radhaus Kundennr. 100: 100,00 (DTAUS-Datei vom 18.12.26)"
QString collectedText(const ClPexo &store, qint64 index)
{
    const PexoStruct &r = store.rec(index);
    const Dict booking = store.pexoDic(index);
    const Dict member = pexoContact(dicString(booking, QStringLiteral("PexoKundNr")));
    // The DTAUS flag is asked first, because `markCollected` sets the paid flag as well; paid
    // alone means the money came another way.
    const QString how = r.dtaus() ? fmt("DTAUS-Datei vom %@", dayNumberText(r.dtaus_date(), 1))
                                  : QStringLiteral("Kunde gezahlt");
    return fmt("%@: %@ (%@)", memberText(member, booking).trimmed(), amountText(r.brutto(), QString(), true), how);
}

// Sets both flags, so `isCollected` and `pexoReadyForDtaus` shut the booking out from now on. The
// list is only marked as changed; the run itself does not save the store.
void markCollected(ClPexo &store, qint64 index)
{
    PexoStruct &r = store.rec(index);
    r.setFlag(kPexoKundeBezahlt, true);
    r.setFlag(kPexoDtaus, true);
    r.setDtaus_date(g.date);
    store.setListChanged(true);
}

// Records r's settlement number among the distinct numbers of its group head q.
void addSettlementNumber(PexoStruct &q, qint32 nr)
{
    // `anz_rech` tells how many number fields are in use; each comparison is guarded by it, so an
    // unused field holding 0 does not pass for a known number.
    const qint32 anz = q.anz_rech();
    const bool known = nr == q.rech_nr() || (anz >= 2 && nr == q.rech_nr2()) || (anz >= 3 && nr == q.rech_nr3()) ||
                       (anz >= 4 && nr == q.rech_nr4());
    // Counting ends at 5, since from there on the purpose text is the same.
    if (known || anz >= 5)
        return;
    if (anz == 1)
        q.setRech_nr2(nr);
    else if (anz == 2)
        q.setRech_nr3(nr);
    else if (anz == 3)
        q.setRech_nr4(nr);
    // From 4 to 5 only the count rises, no number is stored. Head 12 followed by 15, 12, 19, 20
    // and 21 keeps 12, 15, 19, 20 and a count of 5.
    q.setAnz_rech(anz + 1);
}

} // namespace

QByteArray dtausText(const QString &text)
{
    // MacRoman has one byte per character, so each of these strings is a set of bytes that
    // `contains` can search.
    static const QByteArray ae = encodeText(QStringLiteral("Ää"), TextEncoding::MacRoman);
    static const QByteArray oe = encodeText(QStringLiteral("Öö"), TextEncoding::MacRoman);
    static const QByteArray ue = encodeText(QStringLiteral("Üü"), TextEncoding::MacRoman);
    static const QByteArray ss = encodeText(QStringLiteral("ß"), TextEncoding::MacRoman);
    // Composed form first: a letter followed by a separate diaeresis becomes one umlaut and is
    // spelled out as such.
    const QByteArray bytes = encodeText(text.normalized(QString::NormalizationForm_C), TextEncoding::MacRoman);
    QByteArray out;
    out.reserve(bytes.size() + 8);
    for (const char c : bytes) {
        // The range from '*' to '9' covers "*+,-./" and the digits.
        if (c == ' ' || (c >= 'A' && c <= 'Z') || c == '$' || c == '%' || c == '&' || (c >= '*' && c <= '9'))
            out += c;
        else if (c >= 'a' && c <= 'z')
            out += char(c - 'a' + 'A');
        else if (ae.contains(c))
            out += "AE";
        else if (oe.contains(c))
            out += "OE";
        else if (ue.contains(c))
            out += "UE";
        else if (ss.contains(c))
            out += "SS";
        else
            out += '*';
    }
    return out;
}

// Adds by hand from the last digit on. The loop runs through all 17 places even when the digits
// are used up, so a carry can travel on: a sum ending in 0095 plus "17" gives 5+7=12, write 2,
// then 9+1+1=11, write 1, then the carry, ending in 0112. A character that is no digit counts as
// 0.
void addDigitString(QByteArray &sum17, const QByteArray &digits)
{
    int carry = 0;
    for (int i = 0; i < 17; ++i) {
        const int from = int(digits.size()) - 1 - i;
        const int d = from >= 0 && digits.at(from) >= '0' && digits.at(from) <= '9' ? digits.at(from) - '0' : 0;
        const int at = 16 - i;
        const int s = (sum17.at(at) - '0') + d + carry;
        sum17[at] = char('0' + s % 10);
        carry = s / 10;
    }
}

bool isDtausBankCode(const QString &text) { return text.size() == 8 && allDigits(text); }

// The lower bound comes from `allDigits`, which refuses empty text. The upper one matters because
// `dtausNumber` would cut a longer number.
bool isDtausAccount(const QString &text) { return text.size() <= 10 && allDigits(text); }

DtausSender DtausSender::fromPrefs()
{
    return {dicString(prefs, QStringLiteral("PexoDTAUSName")),
            dicString(prefs, QStringLiteral("PexoDTAUSBLZ")).trimmed(),
            dicString(prefs, QStringLiteral("PexoDTAUSKonto")).trimmed()};
}

// `makeDTAUSFiles` does not ask this; it goes by the marks and its own checks.
bool pexoReadyForDtaus(const ClPexo &store, qint64 index)
{
    const PexoStruct &r = store.rec(index);
    const Dict d = store.pexoDic(index);
    if (r.kunde_bezahlt() || !r.druck() || r.dtaus() || dicBool(d, QStringLiteral("PexoNichtEinziehen")))
        return false;
    // Without the value date flag the date counts as 0 and holds nothing back.
    const DayNumber valuta = r.valuta() ? r.valuta_date() : 0;
    // Printed on day 100, a booking is ready from day 103 on. The sum is taken in 64 bits so a
    // large day number cannot overflow.
    if (valuta > g.date || qint64(r.druck_date()) + 3 > qint64(g.date))
        return false;
    const qint64 einzug =
        PersonView(pexoContact(dicString(d, QStringLiteral("PexoKundNr")))).einzugsart();
    return einzug == 1 || einzug == 2;
}

int makeDTAUSFiles(ClPexo &store, const DtausSender &sender, const DtausFileChooser &choose)
{
    if (!isDtausBankCode(sender.blz) || !isDtausAccount(sender.konto)) {
        errorBox(QStringLiteral("|Die Bankverbindung des Absenders ist unvollständig:||Bankleitzahl (8 Ziffern) und "
                                "Kontonummer (bis 10 Ziffern) in den Einstellungen auf der Seite „Radhandel“ unter "
                                "„DTAUS-Bankleitzahl“ und „DTAUS-Kontonummer“ eintragen."));
        return -1;
    }
    // Holds store indexes, as do the tables below, so bookings must not be added, removed or
    // sorted until the run ends, not even while the chooser is open.
    std::vector<qint64> marked;
    QStringList collected;
    for (qint64 i = 0, n = store.count(); i < n; ++i) {
        if (!store.rec(i).mark())
            continue;
        if (isCollected(store.rec(i)))
            collected << collectedText(store, i);
        else
            marked.push_back(i);
    }
    if (marked.empty() && collected.isEmpty()) {
        errorBox(QStringLiteral("|Es ist keine Buchung markiert."));
        return -1;
    }
    // A booking written to a file before (or paid otherwise) stays marked
    // until the user clears it: a second run must not collect it again.
    if (marked.empty()) {
        errorBox(QStringLiteral("|Die markierten Buchungen sind schon eingezogen oder bezahlt:||") +
                 collected.join(u'|'));
        return -1;
    }
    // Only answer 2, "Weglassen", goes on; any other ends the run before a booking is touched.
    if (!collected.isEmpty() &&
        askBox(QStringLiteral("Diese markierten Buchungen sind schon eingezogen oder bezahlt und bleiben weg:||") +
                   collected.join(u'|'),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Weglassen")) != 2)
        return -1;
    // These fields may still hold an earlier run's values, and the grouping adds to them. A count
    // of 1 stands for the booking's own settlement number.
    for (const qint64 i : marked) {
        PexoStruct &r = store.rec(i);
        r.setSumme(0);
        r.setAnz_rech(1);
        r.setRech_nr2(0);
        r.setRech_nr3(0);
        r.setRech_nr4(0);
    }
    // Every check first: a refusal leaves no file and no flag behind.
    QHash<qint64, Dict> members;
    for (const qint64 i : marked) {
        const Dict member = pexoContact(dicString(store.pexoDic(i), QStringLiteral("PexoKundNr")));
        if (const QString refusal = dtausRefusal(store.rec(i), store.pexoDic(i), member); !refusal.isEmpty()) {
            errorBox(refusal);
            return -1;
        }
        members.insert(i, member);
    }
    // The groups: each booking's head, the head's sum and settlement numbers.
    QHash<qint64, qint64> headOf;
    QHash<QString, qint64> heads;
    for (const qint64 i : marked) {
        const Dict member = members.value(i);
        // A member of the separate group keeps this: each booking is its own payment.
        qint64 head = i;
        if (!isInPexoGroup(member, QString::fromUtf8(kPexoGroupSeparat))) {
            QString key = dicString(store.pexoDic(i), QStringLiteral("PexoKundNr"));
            // The settlement number joins the key, so this member gets one payment per number. The
            // control character keeps the two parts apart: customer 1 with number 23 must not meet
            // customer 12 with number 3.
            if (isInPexoGroup(member, QString::fromUtf8(kPexoGroupEinzel)))
                key += u'\x1f' + QString::number(store.rec(i).rech_nr());
            // The first marked booking with a key becomes the head, later ones find it. Inserting
            // again writes the same value.
            head = heads.value(key, i);
            heads.insert(key, head);
        }
        headOf.insert(i, head);
        PexoStruct &q = store.rec(head);
        // The head adds itself here too. Credit notes lower the sum, so 100,00 and -30,00 make one
        // debit of 70,00.
        q.setSumme(q.summe() + pexoDiscounted(store.rec(i)));
        // The head's own number is already covered by the starting count of 1.
        if (head != i)
            addSettlementNumber(q, store.rec(i).rech_nr());
    }
    // The files: debits of kind 0, of kind 1, then the credits.
    const bool euro = firmIsEuro();
    // The index doubles as the debit kind: file 0 takes "Einzugsart" 1, file 1 takes 2, and file 2
    // the negative sums of any kind.
    for (int file = 0; file < 3; ++file) {
        const bool credit = file == 2;
        std::vector<qint64> payments;
        for (const qint64 i : marked) {
            // Only heads carry a sum to pay; the other bookings follow their head when flags are
            // set.
            if (headOf.value(i) != i)
                continue;
            const Amount sum = store.rec(i).summe();
            const qint64 einzug = PersonView(members.value(i)).einzugsart();
            // A sum of 0 fits neither test and is settled after the loop.
            if (credit ? sum < 0 : sum > 0 && einzug == file + 1)
                payments.push_back(i);
        }
        if (payments.empty())
            continue;
        // Remembers the kind of the last debit file begun; a credit file leaves it alone.
        if (!credit)
            store.debitKind = file;
        const QString title = credit      ? QStringLiteral("DTAUS Gutschrift erstellen")
                              : file == 1 ? QStringLiteral("DTAUS Lastschrift (Abbuchung) erstellen")
                                          : QStringLiteral("DTAUS Lastschrift (Einzug) erstellen");
        const std::optional<QString> path = choose(title);
        if (!path)
            return -1;
        DtausFile out(sender, credit, file, euro);
        if (out.open(*path) < 0)
            return -1;
        for (const qint64 head : payments) {
            // Looked up afresh instead of from `members`, since contacts can change while the
            // chooser is open.
            const Dict member = pexoContact(dicString(store.pexoDic(head), QStringLiteral("PexoKundNr")));
            if (!member) {
                // The contact went while the panel was open: nothing of this file counts.
                errorBox(fmt("Kunde mit Kd-Nr %@ nicht vorhanden",
                             dicString(store.pexoDic(head), QStringLiteral("PexoKundNr"))));
                return -1;
            }
            // The account holder's name goes first; the contact's own name stands in when it is
            // blank.
            QString name = PersonView(member).inhaber();
            if (name.trimmed().isEmpty())
                name = getPersName1(member, 0);
            const Amount sum = store.rec(head).summe();
            // A credit group has a negative sum, but the record carries amounts without sign.
            if (out.writeDTAUSRecordC(name, PersonView(member).blz().trimmed(), PersonView(member).konto().trimmed(),
                                      credit ? -sum : sum, dtausPurpose(store, head, member)) < 0)
                return -1;
        }
        if (out.closeDTAUSFile() < 0)
            return -1;
        // Goes over all marked bookings, not just the heads, so every booking of a paid group is
        // flagged. It must follow the successful close, or a failed write would leave bookings
        // collected without a file.
        for (const qint64 i : marked)
            if (std::find(payments.begin(), payments.end(), headOf.value(i)) != payments.end())
                markCollected(store, i);
    }
    // Groups that pay nothing count as settled once the run went through.
    for (const qint64 i : marked)
        if (store.rec(headOf.value(i)).summe() == 0)
            markCollected(store, i);
    return 0;
}

} // namespace orv
