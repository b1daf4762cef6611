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
#include "platform/HugePages.h"

#include <algorithm>
#include <memory>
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

// The words of `now`, a search extending `before`, that the rows found
// for `before` may lack: the words it added, and its last one where it grew.
QStringList wordsBeyond(const QStringList &before, const QStringList &now)
{
    QStringList beyond;
    for (qsizetype k = 0; k < now.size(); ++k)
        if (k >= before.size() || now.at(k) != before.at(k))
            beyond << now.at(k);
    return beyond;
}

// Beyond this many bookings changed, all number texts are read again: one
// run over them costs less than that many kept apart.
constexpr size_t kMostNumbersChanged = 4096;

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
    searched_ = searched_ || !words_.isEmpty();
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

namespace {

// Flags found for recent words are kept up to this many words: a word
// typed again (back and on, or beside another) is not looked for again.
constexpr size_t kKeptWords = 8;

// The kept flags of `words`, moved to the back (the most recent); null
// when not kept.
template <class Kept, class Words> const char *takeKept(std::vector<Kept> *kept, const Words &words)
{
    const auto at = std::find_if(kept->begin(), kept->end(), [&](const Kept &k) { return k.words == words; });
    if (at == kept->end())
        return nullptr;
    std::rotate(at, at + 1, kept->end());
    return kept->back().bits.data();
}

// Drops the oldest kept flags beyond kKeptWords, never those of this pass
// (the last `used`).
template <class Kept> void dropOldest(std::vector<Kept> *kept, size_t used)
{
    const size_t keep = std::max(kKeptWords, used);
    if (kept->size() > keep)
        kept->erase(kept->begin(), kept->end() - qsizetype(keep));
}

} // namespace

std::vector<const char *> BuchungListFilter::findInTexts(const Array &data, const QStringList &tested, bool holdsKept)
{
    const size_t dicCount = size_t(data.count());
    if (!holdsKept || heldDicCount_ != dicCount)
        heldTexts_.clear();
    heldDicCount_ = dicCount;
    const bool byWord = std::any_of(tested.begin(), tested.end(), isNumberWord);
    const size_t groupCount = tested.isEmpty() ? 0 : byWord ? size_t(tested.size()) : 1;
    bool textsRead = false;
    std::vector<QStringList> groups;
    for (size_t k = 0; k < groupCount; ++k) {
        // An empty word (of a blank typed) is in every text: left out, so
        // that "buchung " takes the flags of "buchung".
        QStringList words = byWord ? QStringList{tested.at(qsizetype(k))} : tested;
        words.removeAll(QString());
        groups.push_back(words);
        if (words.isEmpty() || takeKept(&heldTexts_, words))
            continue;
        if (!textsRead)
            texts_.update(data);
        textsRead = true;
        HeldText held{groups.back(), {}};
        texts_.markHolding(held.words, &held.bits);
        heldTexts_.push_back(std::move(held));
    }
    // Taken again in the order of the groups, now that none moves.
    std::vector<const char *> bits;
    for (const QStringList &words : groups)
        bits.push_back(words.isEmpty() ? nullptr : takeKept(&heldTexts_, words)); // null: every text
    dropOldest(&heldTexts_, groups.size());
    return bits;
}

std::vector<const char *> BuchungListFilter::findInNumbers(const std::vector<std::string> &numberWords,
                                                           bool unchanged)
{
    if (!unchanged)
        heldNumbers_.clear();
    std::vector<std::string> used;
    for (const std::string &word : numberWords) {
        if (word.empty() || takeKept(&heldNumbers_, word))
            continue;
        const bool read = followedNumbers();
        HeldNumber held{word, {}};
        if (read)
            numbers_.markRowsHolding(word, &held.bits);
        else
            markNumbersHolding(word, &held.bits);
        heldNumbers_.push_back(std::move(held));
    }
    std::vector<const char *> bits;
    for (const std::string &word : numberWords)
        bits.push_back(word.empty() ? nullptr : takeKept(&heldNumbers_, word));
    dropOldest(&heldNumbers_, numberWords.size());
    return bits;
}

Array BuchungListFilter::tableData() const
{
    return table_ == BuchTable::Regeln ? ClRegel::adr4c()->data() : ClBuchung::adr4c()->data();
}

BuchungListFilter::NumbersState BuchungListFilter::numbersState() const
{
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 n = s.count(table_);
    return {recordMutationCount(), s.layoutVersion, n > 0 ? static_cast<const void *>(s.table(table_).first()) : nullptr,
            n, amountsShown()};
}

BuchungListFilter::AmountsShown BuchungListFilter::amountsShown()
{
    return {(firmIsEuro() ? 1 : 0) | (ClKonto::adr4c()->bruttoHaushalt ? 2 : 0) |
                (prefBool(QStringLiteral("HaushaltBuchungen"), false) ? 4 : 0),
            prefDouble(QStringLiteral("EuroFaktor"), 0.0)};
}

BuchungListFilter::NumberInputs BuchungListFilter::numberInputs(const BuchStruct &b)
{
    return {b.wert_brutto(), b.buch_nr(), quint16((b.haushalt() ? 1 : 0) | (b.euro() ? 2 : 0))};
}

bool BuchungListFilter::followedNumbers()
{
    const NumbersState now = numbersState();
    if (numbersAt_ == now && numbers_.rows() == size_t(now.count))
        return true;
    // The same records in the same place, amounts shown alike: only the
    // bookings changed since (an amount edited, a number given) are read.
    if (numbersAt_ && numbersAt_->records == now.records && numbersAt_->count == now.count &&
        numbersAt_->amounts == now.amounts && numbers_.rows() == size_t(now.count)) {
        const BuchStruct *const records = now.count > 0 ? ClBuchung::adr4c()->table(table_).first() : nullptr;
        if (followNumbers(records, now.count)) {
            numbersAt_ = now;
            return true;
        }
    }
    // Too many changed (a sort moves every record): read again from the
    // first record, ahead of the next search.
    if (numbersAt_)
        numbersAheadFor_ = {};
    return false;
}

void BuchungListFilter::markNumbersHolding(const std::string &word, std::vector<char> *holds) const
{
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 n = s.count(table_);
    const BuchStruct *const records = n > 0 ? s.table(table_).first() : nullptr;
    const ClBuchung::GrossShown gross = ClBuchung::grossShown();
    holds->assign(size_t(n), word.empty() ? 1 : 0);
    if (word.empty())
        return;
    constexpr size_t kBatch = 512;
    char block[kBatch * kNumberTextMost];
    std::vector<quint32> ends;
    ends.reserve(kBatch);
    std::vector<char> part;
    for (qint64 from = 0; from < n; from += qint64(kBatch)) {
        const qint64 to = std::min(n, from + qint64(kBatch));
        ends.clear();
        size_t size = 0;
        for (qint64 i = from; i < to; ++i) {
            size += writeNumberText(block + size, records[i].buch_nr(), gross.of(records[i]));
            ends.push_back(quint32(size));
        }
        orv::markRowsHolding(std::string_view(block, size), ends, word, &part);
        std::copy(part.begin(), part.end(), holds->begin() + from);
    }
}

bool BuchungListFilter::readNumbers(size_t most)
{
    if (followedNumbers())
        return true;
    const NumbersState now = numbersState();
    ClBuchung &s = *ClBuchung::adr4c();
    const ClBuchung::GrossShown gross = ClBuchung::grossShown();
    const qint64 n = now.count;
    const BuchStruct *const records = n > 0 ? s.table(table_).first() : nullptr;
    const auto sameShape = [&now](const NumbersState &at) {
        return at.records == now.records && at.count == now.count && at.amounts == now.amounts;
    };
    // Read from the first record, or on from where the last part ended
    // while the table stands as it stood then.
    if (numbersAt_ || !numbersFrom_ || !sameShape(*numbersFrom_)) {
        numbers_.clear();
        numberInputs_.clear();
        numbersAt_.reset();
        numbersFrom_ = now;
        // Most texts are a number of up to six digits and an amount of up
        // to eight characters.
        numbers_.reserve(size_t(n), size_t(n) * 16);
        numberInputs_.reserve(size_t(n));
        platform::adviseBlock(numberInputs_.data(), numberInputs_.capacity() * sizeof(NumberInputs), false);
    }
    const size_t read = numbers_.rows();
    const qint64 to = most >= size_t(n) - read ? n : qint64(read + most);
    for (qint64 i = qint64(numbers_.rows()); i < to; ++i) {
        numbers_.appendNumberText(records[i].buch_nr(), gross.of(records[i]));
        numberInputs_.push_back(numberInputs(records[i]));
    }
    if (to < n)
        return false;
    // Read over several parts, the texts are those of the records as each
    // part found them: those changed meanwhile are followed.
    numbersAt_ = numbersFrom_;
    numbersFrom_.reset();
    return readNumbers();
}

bool BuchungListFilter::followNumbers(const BuchStruct *records, qint64 n)
{
    if (numberInputs_.size() != size_t(n))
        return false;
    const ClBuchung::GrossShown gross = ClBuchung::grossShown();
    size_t changed = 0;
    for (qint64 i = 0; i < n; ++i) {
        const NumberInputs inputs = numberInputs(records[i]);
        if (inputs == numberInputs_[size_t(i)])
            continue;
        // A sort moves every record: read them all again.
        if (++changed > kMostNumbersChanged || numbers_.apartCount() >= kMostNumbersChanged)
            return false;
        numberInputs_[size_t(i)] = inputs;
        char text[kNumberTextMost];
        const size_t size = writeNumberText(text, records[i].buch_nr(), gross.of(records[i]));
        numbers_.replace(size_t(i), std::string_view(text, size));
    }
    return true;
}

BuchungListFilter::NumbersShape BuchungListFilter::numbersShape() const
{
    const NumbersState now = numbersState();
    return {now.records, now.count, now.amounts};
}

void BuchungListFilter::readSearchTextsAhead(const std::function<bool()> &enough)
{
    // One part per call (per tick of the timer), so that a key typed
    // meanwhile waits for no more than that: the booking texts, then the
    // number texts, readsPerCall bookings at a time.
    const size_t most = std::max<size_t>(readsPerCall, 1);
    if (!enough) {
        readSearchTextsPart(most);
        return;
    }
    // Parts of a few milliseconds each, as many as the share allows.
    constexpr size_t kSlice = 8192;
    do
        readSearchTextsPart(std::min(most, kSlice));
    while (!(searchTextsRead() && recordIndexesWritten()) && !enough());
}

void BuchungListFilter::readSearchTextsPart(size_t most)
{
    const Array data = tableData();
    if (!texts_.current(data)) {
        texts_.update(data, most);
        return;
    }
    // The number texts of all bookings take a while for a big journal:
    // read ahead when the table was first shown or grew, shrank or moved,
    // not after every change of any record (a contact saved, a sync pass);
    // a number search then reads them itself (the rest of them, when
    // reading ahead had begun), as without reading ahead.
    if (makeSpareRows())
        return;
    const NumbersShape shape = numbersShape();
    if (numbersAheadFor_ != shape) {
        if (readNumbers(most))
            numbersAheadFor_ = shape;
        return;
    }
    writeRecordIndexes(most);
}

bool BuchungListFilter::searchTextsRead() const
{
    return texts_.current(tableData()) && numbersAheadFor_ == numbersShape();
}

bool BuchungListFilter::writeRecordIndexes(size_t most)
{
    if (unindexedFrom_ == unindexed_.size())
        return true;
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 n = s.count(table_);
    const BuchStruct *const records = n > 0 ? s.table(table_).first() : nullptr;
    // Records noted again by later passes before the first note was
    // written are written once.
    if (unindexed_.size() - unindexedFrom_ > size_t(n)) {
        unindexed_.erase(unindexed_.begin(), unindexed_.begin() + qsizetype(unindexedFrom_));
        unindexedFrom_ = 0;
        std::sort(unindexed_.begin(), unindexed_.end());
        unindexed_.erase(std::unique(unindexed_.begin(), unindexed_.end()), unindexed_.end());
    }
    const Array data = tableData();
    const QList<Value> &dicts = data.items();
    const auto dicOf = [&](qint32 i) -> const Dict * {
        if (i >= n)
            return nullptr;
        const qint32 at = records[i].dicIdx();
        return at >= 0 && at < dicts.size() && dicts.at(at).kind() == Value::Kind::Dict ? &dicts.at(at).dictRef()
                                                                                       : nullptr;
    };
    // A working key: it marks nothing changed, and the cached texts stay.
    static const QString *const key = DictEntries::internedKey(kStructIdx);
    const UncountedMutations uncounted;
    const size_t end = most >= unindexed_.size() - unindexedFrom_ ? unindexed_.size() : unindexedFrom_ + most;
    // The dictionaries some places ahead are asked of the memory first: a
    // million of them lie all over the heap.
    constexpr size_t kAhead = 16;
    for (size_t k = unindexedFrom_; k < end; ++k) {
        if (k + kAhead < end)
            if (const Dict *ahead = dicOf(unindexed_[k + kAhead]))
                ahead->prefetchEntries();
        const qint32 i = unindexed_[k];
        if (const Dict *d = dicOf(i))
            d->insertInterned(key, Value(qint64(i)));
    }
    unindexedFrom_ = end;
    if (unindexedFrom_ < unindexed_.size())
        return false;
    unindexed_.clear();
    unindexed_.shrink_to_fit();
    unindexedFrom_ = 0;
    return true;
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
    BuchRecords table = s.table(t);
    const qint64 n = s.count(t);
    BuchStruct *const records = n > 0 ? table.first() : nullptr;
    const Array data = tableData();
    const QList<Value> &dicts = data.items();
    static const Dict none;
    const auto dic = [&](const BuchStruct &b) -> const Dict & {
        const qint32 at = b.dicIdx();
        return at >= 0 && at < dicts.size() ? dicts.at(at).dictRef() : none;
    };
    const AmountsShown amounts = amountsShown();
    // The same records in the same places as after the last pass: what it
    // found over them is still true.
    const bool unchanged = lastRows_ >= 0 && lastMutations_ == recordMutationCount() && layoutData_.same(data) &&
                           qint64(layout_.size()) == n && lastStamp_ == s.layoutVersion && lastAmounts_ == amounts;
    // The rows of earlier searches over the same filter: a search that
    // extends one of them tests only its rows, one typed again is restored.
    if (!unchanged || lastTag_ != tag || lastStart_ != s.periodStart || lastEnd_ != s.periodEnd ||
        lastHidden_ != hidden_ || lastMarked_ != marked_)
        steps_.clear();
    // Reminders fall due as time goes on: a search typed back looks at
    // every booking again, only one typed on narrows the last rows.
    if (t == BuchTable::Buchungen && tag == kBuchFilterReminders && steps_.size() > 1)
        steps_.erase(steps_.begin(), steps_.end() - 1);
    const Step *from = nullptr; // the longest search the new one extends
    for (const Step &step : steps_)
        if (search_.startsWith(step.search) && (!from || step.search.size() > from->search.size()))
            from = &step;
    const std::shared_ptr<const std::vector<qint32>> narrowFrom = from ? from->rows : nullptr;
    // Typed back (or again) to a search whose rows are kept: they are its rows.
    const bool exact = from && from->search == search_;
    // The words its rows may still lack: every word of a fresh search, of
    // one typed on the words it added or extended (its rows hold the
    // others already).
    const QStringList tested = from ? wordsBeyond(searchWords(from->search), words_) : words_;
    // Per tested word, the dictionaries whose text holds it, by place: one
    // scan of the cached texts (all words at once when none could stand in
    // a number or an amount, which are then tested record by record).
    const bool byWord = std::any_of(tested.begin(), tested.end(), isNumberWord);
    // The words that could stand in a number or an amount, as bytes (empty for the others).
    std::vector<std::string> numberWords;
    for (const QString &w : tested)
        numberWords.push_back(isNumberWord(w) ? w.toLatin1().toStdString() : std::string());
    const size_t groupCount = exact || tested.isEmpty() ? 0 : byWord ? size_t(tested.size()) : 1;
    // Number texts of another table, or of amounts shown otherwise, are of
    // no use any more (those of changed bookings are followed when read).
    if (numbersAt_) {
        const NumbersState now = numbersState();
        if (numbersAt_->records != now.records || numbersAt_->count != now.count ||
            numbersAt_->amounts != now.amounts) {
            numbers_.clear();
            numberInputs_.clear();
            numbersAt_.reset();
            numbersFrom_.reset();
        }
    }
    // What earlier passes found for a word is still true while no record
    // changed. Dropped here, whether this pass looks for words or not: a
    // pass of no word notes the records as it saw them too, and a word
    // typed after it must not take flags found before the change.
    const bool holdsKept = lastRows_ >= 0 && lastMutations_ == recordMutationCount() && layoutData_.same(data);
    if (!holdsKept)
        heldTexts_.clear();
    if (!unchanged)
        heldNumbers_.clear();
    std::vector<const char *> textBits(groupCount, nullptr), numberBits(groupCount, nullptr);
    if (groupCount > 0) {
        textBits = findInTexts(data, tested, holdsKept);
        numberBits = findInNumbers(numberWords, unchanged);
    }
    // Every word in the record's text, or, where it could stand in a
    // number or an amount, in its number text. The flags are by text, the
    // texts by dictionary place.
    const std::vector<quint32> &textOf = texts_.textOf();
    const auto searched = [&](qint32 at, qint32 i) {
        for (size_t k = 0; k < groupCount; ++k) {
            const bool inText = !textBits[k] || (size_t(at) < textOf.size() && textBits[k][textOf[size_t(at)]]);
            if (!inText && (!numberBits[k] || !numberBits[k][i]))
                return false;
        }
        return true;
    };
    // Only these filters read the dictionaries (the search reads the cached
    // texts by the records' dictionary places): the others never touch the
    // million dictionaries scattered over the heap.
    const bool needsDic = t == BuchTable::Buchungen ? (tag >= kBuchFilterReminders && tag <= kBuchFilterDeleted)
                                                    : tag >= kRegelFilterChanged;
    // The rows found (none made for rows restored as they were kept).
    std::shared_ptr<std::vector<qint32>> found;
    markedRows_.clear();
    // The marks as the window noted them, if they still hold: no row's
    // record is then read for its mark.
    const std::vector<qint32> *marks = knownMarks();
    qint64 rows = 0;
    // With the records, the filter and the period unchanged each row of
    // the earlier search passes the filter again (due reminders stay due),
    // so only the search is asked.
    const bool recheck = t == BuchTable::Buchungen && tag == kBuchFilterReminders;
    const bool apart = marks && !rowsIntoRecords; // no record is read or written per row
    // A walk over every record without noted marks notes them on its way:
    // the window's next save of its marks then clears those alone instead
    // of reading the mark of a million records.
    std::optional<std::vector<qint32>> marksSeen;
    if (narrowFrom && !recheck && apart && groupCount <= 1) {
        // Typed back to kept rows, or on by one word (or all at once), the
        // common case of a key: one test per row, none when nothing is
        // left to test.
        found = groupCount == 0 ? nullptr : narrowRows(*narrowFrom, textBits[0], numberBits[0]);
        rows = qint64(found ? found->size() : narrowFrom->size());
    } else if (narrowFrom) {
        found = newRows(narrowFrom->size());
        for (const qint32 i : *narrowFrom) {
            if (recheck && !passes(records[i], i, dic(records[i]), true))
                continue;
            // The dictionary places of the records stand in layout_ while
            // they stay (one line of each record less to read).
            if (!searched(layout_[size_t(i)], i))
                continue;
            if (!marks && records[i].mark())
                markedRows_ << rows;
            // Written only where the row shows another record: a row that
            // stays is not dirtied.
            if (rowsIntoRecords && records[rows].disp() != i)
                records[rows].setDisp(i);
            ++rows;
            if (found)
                found->push_back(i);
        }
    } else {
        // One walk over the records: the live count, "StructIdx" where a
        // record moved since the last pass (a working key: it marks
        // nothing changed, and the cached search texts stay valid), the rows.
        found = newRows(size_t(n));
        const UncountedMutations uncounted;
        const bool sameData = layoutData_.same(data);
        layout_.resize(size_t(n), -1);
        if (!sameData) { // every record is noted below
            unindexed_.clear();
            unindexedFrom_ = 0;
        }
        qint64 live = 0;
        if (!marks)
            marksSeen.emplace();
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = records[i];
            live += b.deleted() ? 0 : 1;
            if (marksSeen && b.mark())
                marksSeen->push_back(qint32(i));
            const qint32 at = b.dicIdx();
            if (!sameData || layout_[size_t(i)] != at) {
                layout_[size_t(i)] = at;
                unindexed_.push_back(qint32(i));
            }
            const Dict &d = needsDic ? dic(b) : none;
            if (!passes(b, i, d, true) || !searched(at, qint32(i)))
                continue;
            if (!marks && b.mark())
                markedRows_ << rows;
            if (rowsIntoRecords)
                records[rows].setDisp(qint32(i));
            ++rows;
            found->push_back(qint32(i));
        }
        layoutData_ = data;
        live_ = live;
        if (rowsIntoRecords)
            writeRecordIndexes();
    }
    // The rows are kept as this search's step; rows the same as the step
    // they came from are that step's (the due reminders' rows may be
    // fewer: they are tested again anyway).
    std::shared_ptr<const std::vector<qint32>> kept = found;
    if (!found || (narrowFrom && found->size() == narrowFrom->size()))
        kept = narrowFrom;
    else if (found->size() < found->capacity() / 2) // a copy of a few rows less would cost more than it frees
        kept = std::make_shared<const std::vector<qint32>>(found->begin(), found->end()); // the room goes spare
    shown_ = kept;
    if (marks) {
        // The rows are ascending record indexes: each marked record's row
        // is found by halving.
        for (const qint32 m : *marks)
            if (const auto at = std::lower_bound(kept->begin(), kept->end(), m); at != kept->end() && *at == m)
                markedRows_ << qsizetype(at - kept->begin());
    }
    std::erase_if(steps_, [&](const Step &step) { return step.search == search_; });
    constexpr size_t kMaxSteps = 32; // more would only cost memory
    if (steps_.size() >= kMaxSteps)
        steps_.erase(steps_.begin());
    steps_.push_back({search_, kept});
    dropStepsBeyondRoom(size_t(n));
    lastTag_ = tag;
    lastRows_ = rows;
    lastMutations_ = recordMutationCount();
    lastStart_ = s.periodStart;
    lastEnd_ = s.periodEnd;
    // The rows written into the records' display field are this pass's:
    // another list's pass over them counts as a change of the layout too.
    if (rowsIntoRecords) {
        const bool numbersHeld = numbersAt_ == numbersState();
        ++s.layoutVersion;
        // They are read by record, not by row: still those of the records.
        if (numbersHeld)
            numbersAt_->layout = s.layoutVersion;
    }
    lastStamp_ = s.layoutVersion;
    lastHidden_ = hidden_;
    lastMarked_ = marked_;
    lastAmounts_ = amounts;
    if (marksSeen)
        noteMarks(std::move(*marksSeen));
    return rows;
}

std::shared_ptr<std::vector<qint32>> BuchungListFilter::narrowRows(const std::vector<qint32> &from,
                                                                   const char *textBits, const char *numberBits) const
{
    if (!textBits)
        return nullptr; // a word of none but blanks: every text holds it
    const qint32 *const places = layout_.data();
    const size_t placeCount = texts_.textOf().size();
    const quint32 noPlace = 0;
    const quint32 *const textOf = placeCount > 0 ? texts_.textOf().data() : &noPlace;
    const auto *const inText = reinterpret_cast<const unsigned char *>(textBits);
    const auto *const inNumber = reinterpret_cast<const unsigned char *>(numberBits);
    // 1 where row `i` holds the word, else 0, without a branch: which rows
    // pass follows no pattern, and a mispredicted branch per row costs more
    // than the test.
    const auto holdsText = [&](qint32 i) {
        const size_t at = size_t(places[i]);
        const size_t placed = at < placeCount ? 1 : 0;
        return size_t(inText[textOf[at * placed]]) & placed;
    };
    const auto holds = [&](qint32 i) { return holdsText(i) | (inNumber ? size_t(inNumber[i]) : 0); };
    // Up to the first row that fails nothing is written: rows that all
    // pass are those of the search extended.
    const size_t n = from.size();
    size_t k = 0;
    while (k < n && holds(from[k]))
        ++k;
    if (k == n)
        return nullptr;
    std::shared_ptr<std::vector<qint32>> found = newRows(n);
    found->resize(n);
    qint32 *out = found->data();
    std::copy(from.begin(), from.begin() + qsizetype(k), out);
    out += k;
    // One loop each, with and without number texts, so that neither tests
    // which it is per row.
    if (inNumber) {
        for (++k; k < n; ++k) {
            const qint32 i = from[k];
            *out = i;
            out += holdsText(i) | size_t(inNumber[i]);
        }
    } else {
        for (++k; k < n; ++k) {
            const qint32 i = from[k];
            *out = i;
            out += holdsText(i);
        }
    }
    found->resize(size_t(out - found->data()));
    return found;
}

namespace {

// At most this many spare rooms of rows (a search typed on and back
// leaves about as many).
constexpr size_t kSpareRowsMost = 2;

} // namespace

std::shared_ptr<std::vector<qint32>> BuchungListFilter::newRows(size_t n) const
{
    std::vector<std::vector<qint32>> &room = spareRows_->room;
    // The smallest spare room that holds n rows.
    auto best = room.end();
    for (auto at = room.begin(); at != room.end(); ++at)
        if (at->capacity() >= n && (best == room.end() || at->capacity() < best->capacity()))
            best = at;
    std::vector<qint32> rows;
    if (best != room.end()) {
        rows = std::move(*best);
        room.erase(best);
    } else {
        rows.reserve(std::max(n, layout_.size()));
        // Huge pages where given: a million rows fault in a few pages.
        platform::adviseBlock(rows.data(), rows.capacity() * sizeof(qint32), false);
    }
    // Rows no step or pass holds any more give their room back, the
    // biggest rooms staying.
    const std::weak_ptr<SpareRows> spare = spareRows_;
    const auto giveBack = [spare, from = spareRowsFrom](std::vector<qint32> *done) {
        const std::shared_ptr<SpareRows> to = spare.lock();
        if (to && done->capacity() >= from) {
            done->clear();
            to->room.push_back(std::move(*done));
            std::sort(to->room.begin(), to->room.end(),
                      [](const auto &a, const auto &b) { return a.capacity() > b.capacity(); });
            if (to->room.size() > kSpareRowsMost)
                to->room.resize(kSpareRowsMost);
        }
        delete done;
    };
    return std::shared_ptr<std::vector<qint32>>(new std::vector<qint32>(std::move(rows)), giveBack);
}

bool BuchungListFilter::makeSpareRows()
{
    // Only for a list searched: a journal read ahead while hidden and never
    // searched holds no room for rows.
    std::vector<std::vector<qint32>> &room = spareRows_->room;
    if (!searched_ || layout_.size() < std::max<size_t>(spareRowsFrom, 1))
        return false;
    // Room made for a smaller table (it grew since) is dropped: it would
    // keep the place of room that fits.
    std::erase_if(room, [&](const std::vector<qint32> &r) { return r.capacity() < layout_.size(); });
    std::vector<qint32> &making = spareRows_->making;
    if (making.capacity() < layout_.size())
        making = {};
    if (room.size() >= kSpareRowsMost)
        return false;
    // Written once, so that its pages are there when a key takes it,
    // 64 KiB per call (fresh pages can take a millisecond or more each
    // 64 KiB where no huge pages are given).
    constexpr size_t kSlice = size_t(1) << 14;
    if (making.capacity() == 0) {
        making.reserve(layout_.size());
        platform::adviseBlock(making.data(), making.capacity() * sizeof(qint32), false);
    }
    making.resize(std::min(making.capacity(), making.size() + kSlice));
    if (making.size() == making.capacity()) {
        making.clear();
        room.push_back(std::move(making));
        making = {};
    }
    return true;
}

const std::vector<qint32> &BuchungListFilter::rows() const
{
    static const std::vector<qint32> none;
    return shown_ ? *shown_ : none;
}

BuchungListFilter::MarksState BuchungListFilter::marksState() const
{
    ClBuchung &s = *ClBuchung::adr4c();
    const qint64 n = s.count(table_);
    return {fixedFlagWrites(), recordMutationCount(), s.layoutVersion,
            n > 0 ? static_cast<const void *>(s.table(table_).first()) : nullptr, n};
}

void BuchungListFilter::noteMarks(std::vector<qint32> marked)
{
    std::sort(marked.begin(), marked.end());
    marked.erase(std::unique(marked.begin(), marked.end()), marked.end());
    knownMarks_ = std::move(marked);
    marksNoted_ = marksState();
}

const std::vector<qint32> *BuchungListFilter::knownMarks() const
{
    return marksNoted_ && *marksNoted_ == marksState() ? &knownMarks_ : nullptr;
}

void BuchungListFilter::dropStepsBeyondRoom(size_t records)
{
    // The rows of all steps: at most those of a few whole tables (the
    // oldest go first; the rows shown always stay).
    const size_t room = 4 * std::max<size_t>(records, 1024);
    for (;;) {
        std::vector<const std::vector<qint32> *> held;
        for (const Step &step : steps_)
            held.push_back(step.rows.get());
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        size_t rows = 0;
        for (const std::vector<qint32> *r : held)
            rows += r->size();
        if (rows <= room || steps_.size() <= 1)
            return;
        steps_.erase(steps_.begin());
    }
}

} // namespace orv
