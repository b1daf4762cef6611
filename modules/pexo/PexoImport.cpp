/*
 * Turns a supplier's invoices, given as mail text, CSV text or XML, into bookings of the store.
 * Each of the three entry functions at the end makes one PexoImportRun, which creates the
 * bookings, links them to member contacts and collects what went wrong. A problem is a line or row
 * that is not booked; a fault belongs to a booking that is kept but flagged. The entry function
 * sets the import count to 0 before reading and calls finish() last, which saves, reports and
 * redraws.
 */
#include "modules/pexo/PexoImport.h"

#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/InputLimits.h"
#include "core/money/TypedHundredths.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/system/ImportSave.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"
#include "core/text/TextEncoding.h"
#include "core/text/TextLimits.h"
#include "documents/import/ClParseXMLBase.h"
#include "modules/pexo/ClPexo.h"
#include "modules/pexo/PexoMembers.h"

#include <QDate>
#include <QRegularExpression>
#include <optional>

namespace orv {

namespace {

// Day numbers count from here, so 2 January 1904 is day 1 and 0 stays free to mean no date.
const QDate kPexoDay0(1904, 1, 1);

// Accepts days 1 to 65534, that is 2 January 1904 to 4 June 2083. An invalid QDate is refused too,
// so callers can pass on a failed parse unchecked.
std::optional<DayNumber> dayOf(const QDate &date)
{
    if (!date.isValid())
        return std::nullopt;
    const qint64 n = kPexoDay0.daysTo(date);
    if (n < 1 || n > 65534)
        return std::nullopt;
    return DayNumber(n);
}

// "d.M.yyyy", else "yyyy-MM-dd".
std::optional<DayNumber> parsePexoDate(const QString &text)
{
    const QString t = text.trimmed();
    QDate d = QDate::fromString(t, QStringLiteral("d.M.yyyy"));
    // The second form is tried only when the first fails; if both do, dayOf() turns the invalid
    // date into nothing.
    if (!d.isValid())
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    return dayOf(d);
}

// The VAT rate derived from gross and net, to a tenth of a percent: a
// fraction of .6 or more rounds up (the supplier's mails).
VatRate mailVatRate(Amount gross, Amount net) { return 10 * ((gross * 10000 - 9996 * net) / (10 * net)); }

// The same rounded half up (the XML files).
VatRate xmlVatRate(Amount gross, Amount net)
{
    // Integer division cuts toward zero, so adding half the divisor rounds properly only for
    // positive numbers. Turning both signs keeps the ratio: -11900 and -10000 give the same rate
    // as 11900 and 10000.
    if (net < 0) {
        gross = -gross;
        net = -net;
    }
    // The quotient is in tenths of a percent, the factor 10 makes it hundredths. Gross 11900 and
    // net 10000: (3800000 + 10000) / 20000 is 190, so 1900 or 19 %. A net of 0 would divide by
    // zero; the caller must rule it out.
    return 10 * ((2000 * (gross - net) + net) / (2 * net));
}

// One import run: the batch, the bookings it makes and what it reports.
class PexoImportRun {
public:
    // The batch number is taken once, one above the highest in the store, so all bookings of the
    // run share it. With supplierDiscount the discount comes from the supplier's payment terms;
    // otherwise, or without a supplier contact, it stays 0.
    PexoImportRun(ClPexo &store, const QString &liefNr, bool quiet, bool supplierDiscount)
        : store_(store), liefNr_(liefNr), quiet_(quiet), batch_(store.highestMailNr() + 1)
    {
        supplier_ = pexoContact(liefNr);
        if (supplier_ && supplierDiscount)
            // The booking's field holds 16 bits; a percentage never lies beyond 100 %.
            skonto_ = qint16(qBound<qint64>(
                0, ZahlartView(getZahlartForLink(PersonView(supplier_).zahlartLink())).skontoProz(),
                kMaxInputPercent));
    }

    // Shows the error box itself, even in a quiet run. Callers ask before the first booking is
    // made, so nothing has to be undone.
    bool supplierMissing() const
    {
        if (supplier_)
            return false;
        errorBox(fmt("Lieferant. %@|| ist nicht in der Kundendatei", liefNr_));
        return true;
    }

    // Gives the index of a booking that already carries batch, discount and supplier, or -1 when
    // the store makes none. The discount is a default that a reader may overwrite afterwards.
    qint64 newBooking()
    {
        const qint64 i = store_.newPexoRecord();
        if (i < 0)
            return -1;
        PexoStruct &r = store_.rec(i);
        r.setMail_nr(batch_);
        r.setSkonto(skonto_);
        const Dict d = store_.pexoDic(i);
        setDicStr(d, QStringLiteral("PexoLiefNr"), liefNr_);
        setDicBool(d, QStringLiteral("Changed"), true);
        return i;
    }

    // For a booking made before its line turned out to be unusable.
    void drop(qint64 i) { store_.removePexoRecord(i); }
    void accept() { ++result.imported; }
    // Only notes the line; a booking already made for it has to be dropped separately.
    void problem(qint64 line, const QString &what) { result.problems << fmt("Zeile %ld: %@", line, what); }

    // The member by "PexoKundNr".
    void memberByNr(qint64 i)
    {
        // PexoKundNr and PexoName must be set before: the number is looked up and both go into the
        // message for a missing contact.
        const Dict d = store_.pexoDic(i);
        const QString nr = dicString(d, QStringLiteral("PexoKundNr"));
        takeMember(i, pexoContact(nr),
                   fmt("Kundennr. %@ %@ ist nicht in der Kundendatei", nr, dicString(d, QStringLiteral("PexoName"))));
    }
    // The member by its number at the supplier (an integer key of the contact).
    void memberByKey(qint64 i, const QString &key)
    {
        const Dict d = store_.pexoDic(i);
        // Number 0 counts as no number: no search is made and the booking is treated like one
        // whose member was not found.
        const Dict member =
            store_.rec(i).herst_kd_nr() == 0 ? Dict() : pexoContactByKey(key, store_.rec(i).herst_kd_nr());
        // The supplier's number led to the contact; from here on the booking carries the contact's
        // own number as well.
        if (member)
            setDicStr(d, QStringLiteral("PexoKundNr"), PersonView(member).nr());
        takeMember(i, member,
                   fmt("%@-Kundennr. %ld %@ ist nicht in der Kundendatei", pexoLieferantName(liefNr_),
                       qint64(store_.rec(i).herst_kd_nr()), dicString(d, QStringLiteral("PexoName"))));
    }
    void checkAmount(qint64 i)
    {
        // An amount of 0 or less does not refuse the booking, it is kept and flagged. Credits,
        // which the readers turn negative, are therefore flagged as well.
        if (store_.rec(i).brutto() > 0)
            return;
        const Dict d = store_.pexoDic(i);
        fault(i, QStringLiteral("Rechnungsbetrag <= € 0,-"),
              fmt("Kundennr. %@ %@ Rechnungsbetrag <= € 0,-", dicString(d, QStringLiteral("PexoKundNr")),
                  dicString(d, QStringLiteral("PexoName"))));
    }
    // A VAT rate that cannot be derived (no net amount) is 0 and flagged.
    void vatWithoutNet(qint64 i)
    {
        // Only reports; the caller has already stored the rate 0.
        const Dict d = store_.pexoDic(i);
        fault(i, QStringLiteral("Nettobetrag 0: MwSt-Satz unbekannt"),
              fmt("Kundennr. %@ %@ Nettobetrag 0, MwSt-Satz unbekannt", dicString(d, QStringLiteral("PexoKundNr")),
                  dicString(d, QStringLiteral("PexoName"))));
    }

    // Called once, after the last line. Problems are reported in a quiet run too, while the box
    // with the faults is left out.
    PexoImportResult finish()
    {
        // A negative count means that reading never began, so there is nothing to save or report.
        if (result.imported < 0)
            return result;
        // The bookings are saved before the report tells of them.
        store_.setListChanged(true);
        saveImportedRecords();
        reportImportProblems(result.problems);
        if (!quiet_ && !result.faults.isEmpty()) {
            // At most 15 faults are listed so the box stays readable: 18 faults show 15 lines and
            // then "… und 3 weitere".
            QStringList shown = result.faults.mid(0, 15);
            if (result.faults.size() > 15)
                shown << fmt("… und %ld weitere", qint64(result.faults.size() - 15));
            errorBox(QStringLiteral("|") + shown.join(u'|'));
        }
        // The redraw is an optional callback and comes last, when the bookings are complete and
        // saved.
        if (store_.redrawList)
            store_.redrawList();
        return result;
    }

    PexoImportResult result;

private:
    // Copies the association number and payment status from the contact into the booking. These
    // are copies, so a later change of the contact does not reach the booking through this code.
    void takeMember(qint64 i, const Dict &member, const QString &missing)
    {
        const Dict d = store_.pexoDic(i);
        if (member) {
            setDicStr(d, QStringLiteral("PexoZelm"), dicString(member, pexokey::kVerbandNr));
            setDicLong(d, QStringLiteral("PexoZahlStatus"), PersonView(member).rechStatus());
            return;
        }
        // -2 marks the payment status of a booking without a contact.
        setDicLong(d, QStringLiteral("PexoZahlStatus"), -2);
        fault(i, QStringLiteral("Kundennummer ist nicht in der Kundendatei"), missing);
    }
    // A booking has one remark but may have several faults: a later call overwrites the remark,
    // while result.faults keeps each message. The order of the checks thus decides which remark
    // stays.
    void fault(qint64 i, const QString &remark, const QString &message)
    {
        store_.rec(i).setFlag(kPexoError, true);
        setDicStr(store_.pexoDic(i), QStringLiteral("PexoBemerk"), remark);
        result.faults << message;
    }

    // Held by reference, so the store must outlive the run.
    ClPexo &store_;
    QString liefNr_;
    bool quiet_;
    qint32 batch_;
    // In hundredths of a percent: 300 is 3 %.
    qint16 skonto_ = 0;
    Dict supplier_;
};

// ---------------------------------------------------------------- mail texts

// The fields of a mail text in its Mac Roman bytes.
class MailFields {
public:
    // Works as a cursor over the bytes. For each line the caller calls startLine(), reads the
    // fields from left to right, then calls nextLine(), which also passes over fields left unread.
    MailFields(const QByteArray &bytes, char separator) : b_(bytes), sep_(separator) {}

    bool atEnd() const { return pos_ >= b_.size(); }
    // The field read last is followed by another on its line.
    bool atSeparator() const { return !atEnd() && b_.at(pos_) == sep_; }
    qint64 line() const { return line_; }
    // Only a line without a single character is empty; one with blanks is read as fields.
    bool lineIsEmpty() const { return atEnd() || isBreak(b_.at(pos_)); }
    // Tells raw() not to skip a separator first, so a line that begins with one has an empty first
    // field.
    void startLine() { first_ = true; }
    // Past the rest of the line and the line breaks after it.
    void nextLine()
    {
        while (!atEnd() && !isBreak(b_.at(pos_)))
            ++pos_;
        while (!atEnd() && isBreak(b_.at(pos_))) {
            if (b_.at(pos_) == '\r' && pos_ + 1 < b_.size() && b_.at(pos_ + 1) == '\n')
                ++pos_;
            ++pos_;
            ++line_;
        }
    }

    // The next field's bytes; nothing (with the reason) when it cannot be read.
    std::optional<QByteArray> raw(QString *error)
    {
        // The separator is skipped before a field, not after it, which lets atSeparator() see
        // whether another field follows. "a;;b" gives "a", an empty field and "b". At the end of a
        // line further reads give empty fields without an error.
        if (!first_ && !atEnd() && b_.at(pos_) == sep_)
            ++pos_;
        field_ = first_ ? 1 : field_ + 1;
        first_ = false;
        QByteArray field;
        if (!atEnd() && b_.at(pos_) == '"') {
            const qsizetype close = b_.indexOf('"', pos_ + 1);
            const qsizetype lineEnd = endOfLine(pos_ + 1);
            // The closing quote must stand on the same line; otherwise one missing quote would
            // swallow the lines that follow. Separators between the quotes belong to the field.
            if (close < 0 || close > lineEnd) {
                *error = QStringLiteral("Anführungszeichen fehlt");
                return std::nullopt;
            }
            field = b_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
        } else {
            const qsizetype from = pos_;
            while (!atEnd() && b_.at(pos_) != sep_ && !isBreak(b_.at(pos_)))
                ++pos_;
            field = b_.mid(from, pos_ - from);
        }
        // One Mac Roman byte is one character.
        if (field.size() > kMaxInputText) {
            *error = overlongText(fmt("Feld %ld", field_), decodeText(field, TextEncoding::MacRoman));
            return std::nullopt;
        }
        return field;
    }

    std::optional<QString> text(QString *error, int maximum = 255)
    {
        const std::optional<QByteArray> f = raw(error);
        if (!f)
            return std::nullopt;
        // The cut comes before the decoding; with one byte per character, maximum counts
        // characters too. Blanks at the ends are trimmed last and so count toward it.
        return decodeText(f->left(maximum), TextEncoding::MacRoman).trimmed();
    }

    std::optional<qint64> integer(QString *error)
    {
        // Reads the digits at the start of the field and ignores what follows a blank, dot or
        // comma: "123,00" gives 123. A character outside the permitted set, a minus sign included,
        // is an error.
        const std::optional<QByteArray> f = raw(error);
        if (!f)
            return std::nullopt;
        QByteArray t;
        for (const char c : *f) {
            if (!(c >= '0' && c <= '9') && c != ' ' && c != '.' && c != ',' && c != char(0xCA)) {
                *error = fmt("Ungültiges Ziffern-Zeichen %@", decodeText(QByteArray(1, c), TextEncoding::MacRoman));
                return std::nullopt;
            }
            // 0xCA is the no-break space in Mac Roman; as a plain blank it can be trimmed.
            t += c == char(0xCA) ? ' ' : c;
        }
        const QByteArray digits = leading(t.trimmed(), QByteArrayLiteral("0123456789"));
        if (digits.isEmpty()) {
            *error = QStringLiteral("Zahl fehlt");
            return std::nullopt;
        }
        // Nine digits give at most 999999999, which fits the 32 bits of the supplier's member
        // number the callers cast to. Leading zeros count as digits.
        if (digits.size() > 9) {
            *error = fmt("Zahl %@ ist zu groß", QString::fromLatin1(digits));
            return std::nullopt;
        }
        return digits.toLongLong();
    }

    std::optional<Amount> amount(QString *error)
    {
        const std::optional<QByteArray> f = raw(error);
        if (!f)
            return std::nullopt;
        QByteArray t;
        for (const char c : *f) {
            if (!(c >= '0' && c <= '9') && c != ' ' && c != '-' && c != '.' && c != ',' && c != char(0xCA)) {
                *error = fmt("Ungültiges Ziffern-Zeichen %@", decodeText(QByteArray(1, c), TextEncoding::MacRoman));
                return std::nullopt;
            }
            t += c == ',' ? '.' : c == char(0xCA) ? ' ' : c;
        }
        // Matches a number at the start, with digits needed on at least one side of the dot: "5",
        // "5." and ".5" pass, a lone "-" does not. Static, so the pattern is built only once.
        static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)"));
        const QRegularExpressionMatch m = number.match(QString::fromLatin1(t.trimmed()));
        if (!m.hasMatch()) {
            *error = QStringLiteral("Betrag fehlt");
            return std::nullopt;
        }
        const double value = m.captured(0).toDouble();
        if (value < -999999.99 || value > 9999999.99) {
            *error = fmt("Zahl %@ zu groß", m.captured(0));
            return std::nullopt;
        }
        return hundredthsFromDouble(value);
    }

    // An empty field is no date (0); a date that cannot be read is an error.
    std::optional<DayNumber> date(QString *error)
    {
        // A field that raw() refused keeps the reason from there; only a text that is no date gets
        // the message below.
        const std::optional<QString> t = text(error);
        if (!t)
            return std::nullopt;
        if (t->isEmpty())
            return DayNumber(0);
        const std::optional<DayNumber> day = parsePexoDate(*t);
        if (!day)
            *error = fmt("Ungültiges Datum %@", *t);
        return day;
    }

private:
    static bool isBreak(char c) { return c == '\r' || c == '\n'; }
    // Looks ahead without moving the cursor.
    qsizetype endOfLine(qsizetype from) const
    {
        qsizetype p = from;
        while (p < b_.size() && !isBreak(b_.at(p)))
            ++p;
        return p;
    }
    static QByteArray leading(const QByteArray &t, const QByteArray &allowed)
    {
        qsizetype n = 0;
        while (n < t.size() && allowed.contains(t.at(n)))
            ++n;
        return t.left(n);
    }

    QByteArray b_;
    char sep_;
    // After a field it rests on the separator, the line break or the end; raw(), atSeparator() and
    // nextLine() rely on that.
    qsizetype pos_ = 0;
    qint64 line_ = 1;
    bool first_ = true;
    qint64 field_ = 0; // the number of the field read last on its line
};

// "DDMMYY…" as a day of this century; nothing when it is no date.
std::optional<DayNumber> sixDigitDate(const QString &text)
{
    // Only the first six characters count: "050324" is 5 March 2024. An impossible day such as
    // "310224" makes an invalid QDate, which dayOf() refuses.
    if (text.size() < 6)
        return std::nullopt;
    bool okD = false, okM = false, okY = false;
    const int day = text.left(2).toInt(&okD), month = text.mid(2, 2).toInt(&okM), year = text.mid(4, 2).toInt(&okY);
    if (!okD || !okM || !okY)
        return std::nullopt;
    return dayOf(QDate(2000 + year, month, day));
}

// Reads one line of the format into booking i; false with the reason.
bool readMailLine(PexoImportRun &run, ClPexo &store, MailFields &f, PexoMailFormat format, qint64 i, QString *error,
                  bool *skip, bool *stop)
{
    // Three outcomes: false refuses the line with the reason in error, true with skip or stop
    // means the line is no invoice, and plain true means booking i is filled. In the first two the
    // booking must be dropped by the caller.
    PexoStruct &r = store.rec(i);
    const Dict d = store.pexoDic(i);
    const auto put = [&d](const char *key, const QString &value) { setDicStr(d, QString::fromLatin1(key), value); };
    switch (format) {
    case PexoMailFormat::Format0: {
        // Each read depends on the one before. After a failure the rest become nothing without
        // being read, so the first reason stays in error and testing the last value covers them
        // all. The other formats use the same chain.
        const auto name = f.text(error), ort = name ? f.text(error) : std::nullopt;
        const auto herst = ort ? f.integer(error) : std::nullopt;
        const auto rechNr = herst ? f.text(error) : std::nullopt;
        const auto type = rechNr ? f.integer(error) : std::nullopt;
        const auto rech = type ? f.text(error) : std::nullopt;
        const auto valuta = rech ? f.text(error) : std::nullopt;
        const auto net = valuta ? f.integer(error) : std::nullopt;
        const auto gross = net ? f.integer(error) : std::nullopt;
        const auto kundNr = gross ? f.text(error) : std::nullopt;
        if (!kundNr)
            return false;
        const std::optional<DayNumber> rechDay = sixDigitDate(*rech);
        if (!rechDay) {
            *error = fmt("Ungültiges Rechnungsdatum %@", *rech);
            return false;
        }
        // A value date that starts with "00" means none and stays 0; anything else must be a date
        // or the line is refused.
        std::optional<DayNumber> valutaDay = DayNumber(0);
        if (!valuta->startsWith(QStringLiteral("00")) && !(valutaDay = sixDigitDate(*valuta))) {
            *error = fmt("Ungültiges Valuta-Datum %@", *valuta);
            return false;
        }
        put("PexoName", *name);
        put("PexoOrt", *ort);
        put("PexoHerstRechNr", *rechNr);
        put("PexoKundNr", *kundNr);
        r.setHerst_kd_nr(qint32(*herst));
        r.setRech_date(*rechDay);
        r.setValuta_date(*valutaDay);
        r.setFlag(kPexoValuta, *valutaDay != 0);
        // Net 0 would divide by zero and gets the rate 0 instead. Gross 11900 and net 10000:
        // (119000000 - 99960000) / 100000 is 190, so 1900 or 19 %. The rate is derived before type
        // 2 turns the gross negative.
        r.setMwst(*gross == 0 || *net == 0 ? 0 : mailVatRate(*gross, *net));
        r.setBrutto(*type == 2 ? -*gross : *gross);
        run.memberByNr(i);
        // Comes after the member lookup and before the amount check, so an amount fault has the
        // last word in the remark. Gross 0 is left to checkAmount().
        if (*gross != 0 && *net == 0)
            run.vatWithoutNet(i);
        run.checkAmount(i);
        return true;
    }
    case PexoMailFormat::Format1: {
        const auto head = f.text(error);
        if (!head)
            return false;
        // The heading line is recognised by its first field and passed over without a problem.
        if (head->startsWith(QStringLiteral("Zahlungsleistender"), Qt::CaseInsensitive)) {
            *skip = true;
            return true;
        }
        const auto herst = f.integer(error);
        if (!herst)
            return false;
        // Member number 0 ends the import: this line and the ones after it are not booked, and no
        // problem is noted.
        if (*herst == 0) {
            *stop = true;
            return true;
        }
        const auto name = f.text(error);
        const auto rechNr1 = name ? f.text(error, 255) : std::nullopt;
        // The invoice number is spread over two fields, joined below; the second is cut at 224
        // characters.
        const auto rechNr2 = rechNr1 ? f.text(error, 224) : std::nullopt;
        // Read only to move past it to the invoice date.
        const auto unused = rechNr2 ? f.text(error) : std::nullopt;
        const auto rech = unused ? f.date(error) : std::nullopt;
        const auto valuta = rech ? f.date(error) : std::nullopt;
        const auto gross = valuta ? f.amount(error) : std::nullopt;
        if (!gross)
            return false;
        // The last field is not used, but a line without it is cut short.
        if (!f.atSeparator()) {
            *error = QStringLiteral("Feld 10 fehlt");
            return false;
        }
        // Still read, so that a last field with a missing quote or too much text refuses the line.
        if (!f.text(error))
            return false;
        put("PexoName", *name);
        put("PexoHerstRechNr", *rechNr1 + *rechNr2);
        r.setHerst_kd_nr(qint32(*herst));
        r.setRech_date(*rech);
        // A value date counts only from the eleventh day after today: with today at 44000, day
        // 44010 is dropped and 44011 kept. Otherwise date and flag are both cleared, so the two
        // agree.
        const bool late = *valuta != 0 && qint64(*valuta) > qint64(g.date) + 10;
        r.setValuta_date(late ? *valuta : 0);
        r.setFlag(kPexoValuta, late);
        r.setBrutto(*gross);
        // This format brings no rates, so 19 % VAT and 3 % discount are fixed here; the discount
        // replaces the one newBooking() took from the payment terms.
        r.setMwst(1900);
        r.setSkonto(300);
        // The number must be stored in the booking by now, since the lookup reads it from there.
        run.memberByKey(i, QStringLiteral("PexoTormalNr"));
        run.checkAmount(i);
        return true;
    }
    case PexoMailFormat::Format3: {
        const auto kundNr = f.text(error), name = kundNr ? f.text(error) : std::nullopt;
        const auto ort = name ? f.text(error) : std::nullopt;
        const auto rech = ort ? f.date(error) : std::nullopt;
        const auto rechNr = rech ? f.text(error) : std::nullopt;
        const auto herst = rechNr ? f.integer(error) : std::nullopt;
        const auto gross = herst ? f.amount(error) : std::nullopt;
        if (!gross)
            return false;
        put("PexoKundNr", *kundNr);
        put("PexoName", *name);
        put("PexoOrt", *ort);
        put("PexoHerstRechNr", *rechNr);
        r.setRech_date(*rech);
        r.setHerst_kd_nr(qint32(*herst));
        r.setBrutto(*gross);
        // The line has no net amount to derive a rate from, so the rate comes from the VAT table.
        r.setMwst(vatRateOfSlot(2));
        run.memberByNr(i);
        run.checkAmount(i);
        return true;
    }
    }
    return false;
}

// ---------------------------------------------------------------- XML

// The rows of the supplier's XML file; postal code, town and net amount
// carry over from row to row until an element sets them again.
class PexoXmlParser : public ClParseXMLBase {
public:
    PexoXmlParser(ClPexo &store, PexoImportRun &run) : store_(store), run_(run) {}

protected:
    // One row element is one booking: its child elements are gathered in row_, and finishOrder()
    // books them.
    bool isOrderElement(const QString &path) const override { return path == QLatin1String("/INVOIC/row"); }
    bool isItemElement(const QString &) const override { return false; }
    void endElement(const QString &path, const QString &value) override
    {
        // Leaves the element name relative to the row. A path no longer than the prefix gives an
        // empty name, which matches nothing below. Several columns are known under two names that
        // fill the same field.
        const QString p = path.mid(QStringLiteral("/INVOIC/row/").size());
        const QString v = value.trimmed();
        // The first seven characters of the untrimmed value are not part of the member number.
        if (p == QLatin1String("VSF_Debitor"))
            row_.kundNr = stored(p, value.mid(7).trimmed());
        else if (p == QLatin1String("Bezeichnung") || p == QLatin1String("NameKU"))
            row_.name = stored(p, v);
        else if (p == QLatin1String("PLZ") || p == QLatin1String("PLZKU"))
            plz_ = stored(p, v);
        else if (p == QLatin1String("Ort") || p == QLatin1String("OrtKU"))
            ort_ = stored(p, v);
        else if (p == QLatin1String("Rechnungsnr") || p == QLatin1String("BelegNr"))
            row_.rechNr = stored(p, v);
        else if (p == QLatin1String("Ravk_Kundennr") || p == QLatin1String("NummerKU"))
            row_.herst = qint32(v.toLongLong());
        else if (p == QLatin1String("Skonto") || p == QLatin1String("SkontoSatz"))
            readSkonto(v);
        else if (p == QLatin1String("Valuta"))
            row_.valuta = dayOf(QDate::fromString(v, QStringLiteral("d.M.yyyy"))).value_or(0);
        else if (p == QLatin1String("Rechnungsdatum"))
            row_.rech = dayOf(QDate::fromString(v, QStringLiteral("d.M.yyyy"))).value_or(0);
        else if (p == QLatin1String("Netto"))
            net_ = textAmount(v);
        else if (p == QLatin1String("Brutto") || p == QLatin1String("BetragNetto"))
            row_.gross = textAmount(v);
        else if (p == QLatin1String("Status"))
            row_.status = stored(p, v);
    }
    // Books the gathered row or notes why not. Each path raises rows_ exactly once, so problems
    // carry the row's number counted from 1, and resets row_, so no value of this row's own fields
    // leaks into the next.
    void finishOrder() override
    {
        if (!rowRefusal_.isEmpty()) {
            run_.problem(++rows_, rowRefusal_);
            // Cleared here, or the refusal would hit the following rows as well.
            rowRefusal_.clear();
            row_ = Row{};
            return;
        }
        // Checked without sign, so a large credit is refused like a large invoice, before a
        // booking exists.
        if (qAbs(row_.gross) > kPexoMaxAmount) {
            run_.problem(++rows_, QStringLiteral("Betrag zu groß"));
            row_ = Row{};
            return;
        }
        ++rows_;
        const qint64 i = run_.newBooking();
        if (i >= 0) {
            PexoStruct &r = store_.rec(i);
            const Dict d = store_.pexoDic(i);
            r.setSkonto(row_.skonto);
            setDicStr(d, QStringLiteral("PexoKundNr"), row_.kundNr);
            setDicStr(d, QStringLiteral("PexoName"), row_.name);
            setDicStr(d, QStringLiteral("PexoHerstRechNr"), row_.rechNr);
            setDicStr(d, QStringLiteral("PexoRechStatus"), row_.status);
            // Postal code and town share one field; trimming removes the joining blank when either
            // is empty.
            setDicStr(d, QStringLiteral("PexoOrt"), (plz_ + u' ' + ort_).trimmed());
            r.setHerst_kd_nr(row_.herst);
            r.setValuta_date(row_.valuta);
            r.setFlag(kPexoValuta, row_.valuta != 0);
            r.setRech_date(row_.rech);
            r.setBrutto(row_.gross);
            // Tested first because xmlVatRate() divides by the net amount; the rate is then 0, and
            // with a gross other than 0 the booking is flagged below.
            r.setMwst(row_.gross == 0 || net_ == 0 ? 0 : xmlVatRate(row_.gross, net_));
            run_.memberByNr(i);
            if (row_.gross != 0 && net_ == 0)
                run_.vatWithoutNet(i);
            run_.accept();
        }
        // plz_, ort_ and net_ are not part of Row and so keep their values here.
        row_ = Row{};
    }

private:
    // A percentage 0 to 100 %, refused (with the row) beyond that or with
    // more than two decimals rather than cut to the booking's 16 bits.
    void readSkonto(const QString &v)
    {
        QString why;
        const std::optional<qint64> percent = fileHundredths(v, HundredthsKind::Percent, &why);
        if (percent)
            row_.skonto = qint16(*percent);
        else
            rowRefusal_ = QStringLiteral("Skonto ") + why;
    }
    // A text the row keeps; one beyond the limits of an imported text
    // refuses the row (an empty text is kept instead, it never reaches a
    // booking).
    QString stored(const QString &element, const QString &text)
    {
        // When several elements of a row are too long, the last one's reason is reported.
        const QString why = overlongText(element, text);
        if (why.isEmpty())
            return text;
        rowRefusal_ = why;
        return QString();
    }

    // The defaults are what a booking gets when the row lacks the element: empty texts, no dates,
    // amount 0.
    struct Row {
        QString kundNr, name, rechNr, status;
        qint32 herst = 0;
        qint16 skonto = 0;
        DayNumber valuta = 0, rech = 0;
        Amount gross = 0;
    };
    ClPexo &store_;
    PexoImportRun &run_;
    Row row_;
    qint64 rows_ = 0; // the rows read so far
    QString plz_, ort_;
    QString rowRefusal_; // why the row being read is not booked
    Amount net_ = 0;
};

// "1.234,56" in hundredths, cut toward zero; nothing when it is no amount.
std::optional<Amount> csvGross(const QString &field)
{
    QString t = field.trimmed();
    // The dots for thousands must go before the comma becomes a dot, or the decimals would run
    // into the whole number. "1.234,56" turns into "1234.56".
    t.remove(u'.');
    t.replace(u',', u'.');
    static const QRegularExpression number(QStringLiteral("^(-?)(\\d+)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(t);
    // Twelve digits before the comma leave room for the multiplication by 100 in 64 bits.
    if (!m.hasMatch() || m.captured(2).size() > 12)
        return std::nullopt;
    // The zeros fill up short decimals and left(2) cuts long ones: "5,6" gives 560, "1,239" gives
    // 123.
    const qint64 cents = m.captured(2).toLongLong() * 100 + (m.captured(3) + QStringLiteral("00")).left(2).toLongLong();
    if (cents > kPexoMaxAmount)
        return std::nullopt;
    return m.captured(1).isEmpty() ? cents : -cents;
}

} // namespace

PexoImportResult parseSupplierMail(ClPexo &store, PexoMailFormat format, const QString &liefNr, const QString &text,
                                   bool quiet)
{
    QString plain = text;
    // Comes before the check and the encoding, so the fields contain plain blanks.
    plain.replace(QChar(0x00A0), u' ');
    // One character outside Mac Roman refuses the whole text, before any booking is made. The
    // field reader depends on one byte being one character.
    if (!canEncode(plain, TextEncoding::MacRoman)) {
        errorBox(QStringLiteral("Text kann nicht importiert werden"));
        return {};
    }
    PexoImportRun run(store, liefNr, quiet, true);
    if (run.supplierMissing())
        return {};
    run.result.imported = 0;
    MailFields f(encodeText(plain, TextEncoding::MacRoman), format == PexoMailFormat::Format3 ? '\t' : ';');
    while (!f.atEnd()) {
        // nextLine() already passes over blank lines between the others, so this catches those at
        // the very start of the text.
        if (f.lineIsEmpty()) {
            f.nextLine();
            continue;
        }
        f.startLine();
        // The booking exists before the line is read because readMailLine() writes straight into
        // it. Each branch below must therefore either drop or accept it.
        const qint64 i = run.newBooking();
        if (i < 0)
            break;
        QString error;
        bool skip = false, stop = false;
        const qint64 line = f.line();
        if (!readMailLine(run, store, f, format, i, &error, &skip, &stop)) {
            run.problem(line, error);
            run.drop(i);
        } else if (skip || stop) {
            run.drop(i);
        } else {
            run.accept();
        }
        // Tested after the branches, so the booking of the closing line is already dropped.
        if (stop)
            break;
        f.nextLine();
    }
    return run.finish();
}

PexoImportResult importSupplierCSV(ClPexo &store, const QString &liefNr, const QString &text, bool quiet)
{
    // Unlike the mail reader, this one checks a whole line first and makes the booking only when
    // it can be kept, so nothing is ever dropped.
    PexoImportRun run(store, liefNr, quiet, true);
    if (run.supplierMissing())
        return {};
    run.result.imported = 0;
    // The separator is a global setting, changed for the length of the loop. The loop must be left
    // by break, not by return, or the user's setting would not be restored.
    const QString separator = g.fieldSeparator;
    g.fieldSeparator = QStringLiteral(";");
    ImportLineNumbers lines(text);
    TextRange all{0, text.size()};
    TextRange line;
    while (nextImportLine(text, all, &line)) {
        const qint64 lineNo = lines.at(line.location);
        // Tested before the fields are taken apart; the line is noted as a problem and the next
        // one is read.
        if (const QString why = overlongFieldIn(text, line); !why.isEmpty()) {
            run.problem(lineNo, why);
            continue;
        }
        const Dict f = Dict::make();
        bool ok = true;
        // r is reused for each read, so its result is gathered in ok at once; a single failure
        // holds for the whole line.
        const auto readable = [&ok](bool r) { ok = ok && r; };
        bool r = true;
        const qint64 herst = nextFieldInt(text, line, f, QStringLiteral("1"), &r);
        readable(r);
        // A heading line, and lines without the member's number, carry no invoice.
        if ((ok && herst == 0) || (!ok && lineNo == 1))
            continue;
        // Fields are taken from left to right, so unused ones such as 4 have to be read as well to
        // reach the later ones.
        for (const char *key : {"2", "3", "4", "5", "6"})
            nextField(text, line, f, QString::fromLatin1(key));
        const DayNumber rech = nextFieldDay(text, line, f, QStringLiteral("7"), QString(), &r);
        readable(r);
        const qint64 term = nextFieldInt(text, line, f, QStringLiteral("8"), &r);
        readable(r);
        // The value itself is not used, but the line is refused when it cannot be read.
        nextFieldHundredths(text, line, f, QStringLiteral("9"), &r);
        readable(r);
        nextField(text, line, f, QStringLiteral("10"));
        QString vatRefusal;
        const std::optional<qint64> mwst =
            fileHundredths(dicString(f, QStringLiteral("10")), HundredthsKind::Percent, &vatRefusal);
        nextField(text, line, f, QStringLiteral("11"));
        nextField(text, line, f, QStringLiteral("12"));
        const std::optional<Amount> gross = csvGross(dicString(f, QStringLiteral("11")));
        // Several things can be wrong at once; the message names the first in this order:
        // unreadable field, VAT rate, amount, invoice date.
        if (!ok || !mwst || !gross || rech == 0) {
            run.problem(lineNo, !ok      ? QStringLiteral("Feld nicht lesbar")
                                : !mwst  ? QStringLiteral("MwSt-Satz ") + vatRefusal
                                : !gross ? fmt("Ungültiger Betrag %@", dicString(f, QStringLiteral("11")))
                                         : QStringLiteral("Rechnungsdatum fehlt"));
            continue;
        }
        const qint64 i = run.newBooking();
        if (i < 0)
            break;
        PexoStruct &rec = store.rec(i);
        const Dict d = store.pexoDic(i);
        rec.setHerst_kd_nr(qint32(herst));
        setDicStr(d, QStringLiteral("PexoName"),
                  (dicString(f, QStringLiteral("2")) + u' ' + dicString(f, QStringLiteral("3"))).trimmed());
        setDicStr(d, QStringLiteral("PexoOrt"), dicString(f, QStringLiteral("5")));
        setDicStr(d, QStringLiteral("PexoHerstRechNr"), dicString(f, QStringLiteral("6")));
        rec.setRech_date(rech);
        // Only a term of more than 31 days makes a value date: invoice day 40000 with term 60
        // gives 40060, with term 30 none. The upper bound keeps the sum within the day numbers.
        if (term > 31 && qint64(rech) + term < 65535) {
            rec.setFlag(kPexoValuta, true);
            rec.setValuta_date(DayNumber(rech + term));
        }
        rec.setMwst(*mwst);
        const bool credit = dicString(f, QStringLiteral("12")).trimmed() == QLatin1String("G");
        // "G" marks a credit. An amount that is already negative keeps its sign rather than being
        // turned positive.
        rec.setBrutto(credit && *gross > 0 ? -*gross : *gross);
        run.memberByKey(i, QStringLiteral("PexoWendriNr"));
        run.checkAmount(i);
        run.accept();
    }
    // Reached after a break as well, and done before finish() saves and redraws.
    g.fieldSeparator = separator;
    return run.finish();
}

PexoImportResult readPexoXML(ClPexo &store, const QByteArray &xml, bool quiet)
{
    // The supplier is fixed for this format and is not checked for a contact. The discount stays 0
    // in the run because each row sets its own.
    PexoImportRun run(store, QString::fromLatin1(kPexoLief81700), quiet, false);
    run.result.imported = 0;
    PexoXmlParser parser(store, run);
    // The bookings are made during this call, as the parser hands each finished row to the run.
    parser.parseXML(xml, {});
    return run.finish();
}

} // namespace orv
