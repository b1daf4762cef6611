#include "bookkeeping/BuchungListFilter.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/Containers.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "core/recordfile/MarkWrites.h"
#include "framework/ListSearch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

namespace {

const QString kStructIdx = QStringLiteral("StructIdx");
const QString kRemindTime = QStringLiteral("RemindTime");
const QString kChanged = QStringLiteral("Changed");

// A word that could occur in a number or an amount text.
bool isNumberWord(const QString &word)
{
    if (word.isEmpty())
        return false;
    for (const QChar c : word)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char('-'))
            return false;
    return true;
}

// The digits of a number into the buffer's end; the first written position.
char *digitsBackwards(char *end, quint64 v)
{
    do {
        *--end = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    return end;
}

// The booking number and the gross amount as plain texts, "4711 -1234,50",
// written backwards into a small buffer: no text is made per record. The
// blank between them never stands in a search word, so a word is found in
// one of the two or not at all.
class NumberText {
public:
    NumberText(const ClBuchung &store, const BuchStruct &b)
    {
        const Amount gross = store.buchBruttoDisp(b);
        const quint64 v = gross < 0 ? quint64(-(gross + 1)) + 1 : quint64(gross);
        char *end = buffer_ + sizeof buffer_;
        char *a = end;
        *--a = char('0' + v % 10);
        *--a = char('0' + (v / 10) % 10);
        *--a = ',';
        a = digitsBackwards(a, v / 100);
        if (gross < 0)
            *--a = '-';
        *--a = ' ';
        a = digitsBackwards(a, quint64(qAbs(qint64(b.buch_nr()))));
        if (b.buch_nr() < 0)
            *--a = '-';
        text_ = std::string_view(a, size_t(end - a));
    }
    std::string_view text() const { return text_; }

private:
    char buffer_[48];
    std::string_view text_;
};

} // namespace

QString plainAmountText(Amount amount)
{
    const quint64 v = amount < 0 ? quint64(-(amount + 1)) + 1 : quint64(amount);
    return QStringLiteral("%1%2,%3")
        .arg(amount < 0 ? QStringLiteral("-") : QString())
        .arg(v / 100)
        .arg(int(v % 100), 2, 10, QLatin1Char('0'));
}

void BuchungListFilter::setSearch(const QString &text)
{
    search_ = text;
    words_ = searchWords(text);
    numberWords_.clear();
    for (const QString &w : std::as_const(words_))
        if (isNumberWord(w))
            numberWords_ << w;
}

bool BuchungListFilter::passes(const BuchStruct &b, qint64, const Dict &d, bool searched) const
{
    const auto visible = [&] {
        if (hidden_.empty())
            return true;
        return !std::binary_search(hidden_.begin(), hidden_.end(), b.geldLinkNew()) &&
               !std::binary_search(hidden_.begin(), hidden_.end(), b.gegenLinkNew());
    };
    const auto inPeriod = [&] { return b.date() >= periodStart_ && b.date() <= periodEnd_; };
    const auto markedKonto = [&] {
        return std::find(marked_.begin(), marked_.end(), b.geldLinkNew()) != marked_.end() ||
               std::find(marked_.begin(), marked_.end(), b.gegenLinkNew()) != marked_.end();
    };
    if (table_ == BuchTable::Regeln) {
        switch (tag) {
        case kRegelFilterAll: return !b.deleted() && visible() && searched;
        case kRegelFilterMarkedKonten: return !b.deleted() && visible() && markedKonto() && searched;
        case kRegelFilterChanged: return !b.deleted() && dicBool(d, kChanged) && searched;
        case kRegelFilterSyncData: return hasSyncData(d) && searched;
        case kRegelFilterDeleted: return (b.deleted() || d.entries().flag(DictEntries::DeletedFlag)) && searched;
        default: return false;
        }
    }
    switch (tag) {
    case kBuchFilterPeriod: return !b.deleted() && inPeriod() && visible() && searched;
    case kBuchFilterMarkedKonten: return !b.deleted() && inPeriod() && visible() && markedKonto() && searched;
    case kBuchFilterReminders:
        return !b.deleted() && dicHas(d, kRemindTime) && dicDate(d, kRemindTime).secs < now_.secs && visible() &&
               searched;
    case kBuchFilterChanged: return !b.deleted() && dicBool(d, kChanged) && searched;
    case kBuchFilterSyncData: return hasSyncData(d) && searched;
    case kBuchFilterDeleted: return (b.deleted() || d.entries().flag(DictEntries::DeletedFlag)) && searched;
    case kBuchFilterNothing: return false;
    default: {
        const qint64 link = tag - kBuchFilterFirstKonto;
        return !b.deleted() && inPeriod() && visible() && (b.geldLinkNew() == link || b.gegenLinkNew() == link) &&
               searched;
    }
    }
}

qint64 BuchungListFilter::calcDisp()
{
    ClBuchung &s = *ClBuchung::adr4c();
    const ClKonto &konten = *ClKonto::adr4c();
    s.periodStart = DayNumber(prefLong(QStringLiteral("TimeStart"), 0));
    s.periodEnd = DayNumber(prefLong(QStringLiteral("TimeEnd"), kOpenEndDay));
    periodStart_ = s.periodStart;
    periodEnd_ = s.periodEnd;
    now_ = nowDate();
    hidden_.clear();
    marked_.clear();
    for (qint64 k = 0, n = konten.count(); k < n; ++k) {
        const KontoStruct &konto = konten.konto(k);
        if (!konten.isKontoVisible(konto, true))
            hidden_.push_back(konto.ktoLink());
        if (konto.mark() && !konto.deleted())
            marked_.push_back(konto.ktoLink());
    }
    std::sort(hidden_.begin(), hidden_.end());

    const BuchTable t = table_;
    // The records walked as plain memory: a million of them per pass.
    BuchRecords records = s.table(t);
    const qint64 n = s.count(t);
    const Array data = t == BuchTable::Regeln ? ClRegel::adr4c()->data() : s.data();
    const QList<Value> &dicts = data.items();
    static const Dict none;
    const auto dic = [&](const BuchStruct &b) -> const Dict & {
        const qint32 at = b.dicIdx();
        return at >= 0 && at < dicts.size() ? dicts.at(at).dictRef() : none;
    };
    // How amounts are shown (and so searched): the main currency and the
    // halved household bookings, both switched without a record changing.
    const int amounts = (firmIsEuro() ? 1 : 0) | (konten.bruttoHaushalt ? 2 : 0);
    // A search typed on over the same records and filter: only the rows of
    // the shorter search can pass.
    const bool narrow = lastRows_ >= 0 && !lastSearch_.isEmpty() && search_.startsWith(lastSearch_) &&
                        lastTag_ == tag && lastMutations_ == recordMutationCount() && lastStart_ == s.periodStart &&
                        lastEnd_ == s.periodEnd && layoutData_.same(data) && qint64(layout_.size()) == n &&
                        lastStamp_ == s.layoutVersion && lastHidden_ == hidden_ && lastMarked_ == marked_ &&
                        lastAmounts_ == amounts && qint64(rowRecords_.size()) == lastRows_;
    // Per search word, the dictionaries whose text holds it, by place: one
    // scan of the cached texts (all words at once when none could stand in
    // a number or an amount, which are then tested record by record).
    const bool byWord = !numberWords_.isEmpty();
    // The words that could stand in a number or an amount, as bytes (empty for the others).
    std::vector<std::string> numberWords;
    for (const QString &w : std::as_const(words_))
        numberWords.push_back(isNumberWord(w) ? w.toLatin1().toStdString() : std::string());
    const size_t groupCount = words_.isEmpty() ? 0 : byWord ? size_t(words_.size()) : 1;
    const size_t dicCount = size_t(dicts.size());
    // What the last pass found is still true while no record changed.
    const bool holdsKept = lastRows_ >= 0 && lastMutations_ == recordMutationCount() && layoutData_.same(data) &&
                           holdsDicCount_ == dicCount;
    std::vector<char> heldBefore = std::move(holds_);
    const std::vector<QStringList> wordsBefore = std::exchange(holdsWords_, {});
    holds_.assign(groupCount * dicCount, 0);
    holdsDicCount_ = dicCount;
    for (size_t k = 0; k < groupCount; ++k)
        holdsWords_.push_back(byWord ? QStringList{words_.at(qsizetype(k))} : words_);
    if (!words_.isEmpty()) {
        SearchTexts texts;
        texts.kind = 0x42554348; // the booking texts
        texts.folding = TextFolding::PerUnit;
        texts.forEachText = [](const Dict &d, SearchTextSink &sink) {
            if (const Value v = d.value(QStringLiteral("Name")); !v.isNull())
                sink.add(v.toString());
        };
        for (size_t k = 0; k < groupCount; ++k) {
            char *bits = holds_.data() + k * dicCount;
            const auto before = std::find(wordsBefore.cbegin(), wordsBefore.cend(), holdsWords_[k]);
            if (holdsKept && before != wordsBefore.cend()) {
                const size_t from = size_t(before - wordsBefore.cbegin()) * dicCount;
                std::copy_n(heldBefore.cbegin() + qsizetype(from), dicCount, bits);
                continue;
            }
            cache_.begin(data, texts, holdsWords_[k]);
            for (const qsizetype at : cache_.matchingPositions())
                bits[size_t(at)] = 1;
            cache_.end();
        }
    }
    const auto inText = [&](qint32 at, size_t k) {
        return at >= 0 && size_t(at) < dicCount && holds_[k * dicCount + size_t(at)];
    };
    // Every word in the record's text, or, where it could stand in a
    // number or an amount, in its number text (`inNumbers(k)`).
    const auto searchedBy = [&](qint32 at, const auto &inNumbers) {
        for (size_t k = 0; k < groupCount; ++k)
            if (!inText(at, k) && (!byWord || numberWords[k].empty() || !inNumbers(k)))
                return false;
        return true;
    };
    const auto searched = [&](qint32 at, std::string_view numbers) {
        return searchedBy(at, [&](size_t k) { return numbers.find(numberWords[k]) != std::string_view::npos; });
    };
    // Only these filters read the dictionaries (the search reads the cached
    // texts by the records' dictionary places): the others never touch the
    // million dictionaries scattered over the heap.
    const bool needsDic = t == BuchTable::Buchungen ? (tag >= kBuchFilterReminders && tag <= kBuchFilterDeleted)
                                                    : tag >= kRegelFilterChanged;
    // The number texts of the rows, kept beside them while a number is
    // searched, so that a number typed on is tested without a record.
    RowNumberTexts rowNumbers;
    const auto keepNumbers = [&](std::string_view text) { rowNumbers.append(text); };
    qint64 rows = 0;
    if (narrow) {
        // The rows of the last pass, kept beside the records: with the
        // records, the filter and the period unchanged each of them passes
        // the filter again (due reminders stay due), so only the search is
        // asked, and the records are touched only where a row moves up.
        const bool recheck = t == BuchTable::Buchungen && tag == kBuchFilterReminders;
        // The number words are looked for in one run over the rows' number
        // texts each, not row by row.
        const bool pooled = byWord && numbers_.rows() == rowRecords_.size();
        // The marks of the rows are those of the last pass unless a flag was
        // written since: then they are read from the records that stay.
        const bool marksKept = lastFlagWrites_ == fixedFlagWrites();
        const QList<qsizetype> lastMarked = std::exchange(markedRows_, {});
        qsizetype nextMarked = 0;
        rowsHolding_.resize(groupCount);
        if (pooled)
            for (size_t k = 0; k < groupCount; ++k)
                if (!numberWords[k].empty())
                    numbers_.markRowsHolding(numberWords[k], &rowsHolding_[k]);
        for (qint64 r = 0; r < lastRows_; ++r) {
            const qint32 i = rowRecords_[size_t(r)];
            const qint32 at = rowDics_[size_t(r)];
            if (recheck && !passes(records.at(i), i, dic(records.at(i)), true))
                continue;
            std::optional<NumberText> formatted;
            std::string_view numbers;
            if (pooled) {
                if (!searchedBy(at, [&](size_t k) { return rowsHolding_[k][size_t(r)] != 0; }))
                    continue;
                numbers = numbers_.text(size_t(r));
            } else {
                if (byWord)
                    numbers = formatted.emplace(s, records.at(i)).text();
                if (!searched(at, numbers))
                    continue;
            }
            if (byWord)
                keepNumbers(numbers);
            while (nextMarked < lastMarked.size() && lastMarked.at(nextMarked) < r)
                ++nextMarked;
            if (marksKept ? nextMarked < lastMarked.size() && lastMarked.at(nextMarked) == r : records.at(i).mark())
                markedRows_ << rows;
            if (rows != r) {
                records.at(rows).setDisp(i);
                rowRecords_[size_t(rows)] = i;
                rowDics_[size_t(rows)] = at;
            }
            ++rows;
        }
        rowRecords_.resize(size_t(rows));
        rowDics_.resize(size_t(rows));
    } else {
        // One walk over the records: the live count, "StructIdx" where a
        // record moved since the last pass (a working key: it marks
        // nothing changed, and the cached search texts stay valid), the rows.
        const UncountedMutations uncounted;
        const bool sameData = layoutData_.same(data);
        layout_.resize(size_t(n), -1);
        rowRecords_.clear();
        rowDics_.clear();
        markedRows_.clear();
        qint64 live = 0;
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = records.at(i);
            live += b.deleted() ? 0 : 1;
            const qint32 at = b.dicIdx();
            if (!sameData || layout_[size_t(i)] != at) {
                layout_[size_t(i)] = at;
                if (const Dict &d = dic(b))
                    d.insert(kStructIdx, Value(i));
            }
            const Dict &d = needsDic ? dic(b) : none;
            if (!passes(b, i, d, true))
                continue;
            std::optional<NumberText> formatted;
            const std::string_view numbers = byWord ? formatted.emplace(s, b).text() : std::string_view();
            if (!searched(at, numbers))
                continue;
            if (byWord)
                keepNumbers(numbers);
            if (b.mark())
                markedRows_ << rows;
            records.at(rows++).setDisp(qint32(i));
            rowRecords_.push_back(qint32(i));
            rowDics_.push_back(at);
        }
        layoutData_ = data;
        live_ = live;
    }
    numbers_ = std::move(rowNumbers);
    lastSearch_ = search_;
    lastTag_ = tag;
    lastRows_ = rows;
    lastMutations_ = recordMutationCount();
    lastStart_ = s.periodStart;
    lastEnd_ = s.periodEnd;
    // The rows written into the records' display field are this pass's:
    // another list's pass over them counts as a change of the layout too.
    lastStamp_ = ++s.layoutVersion;
    lastHidden_ = hidden_;
    lastMarked_ = marked_;
    lastAmounts_ = amounts;
    lastFlagWrites_ = fixedFlagWrites();
    return rows;
}

} // namespace orv
