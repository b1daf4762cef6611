#include "bookkeeping/BuchungListFilter.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "core/record/Accessors.h"
#include "core/record/Containers.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "framework/ListSearch.h"

#include <algorithm>
#include <string>
#include <string_view>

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

bool holds(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The booking number and the gross amount as plain texts, written into
// small buffers: no text is made per record.
class NumberTexts {
public:
    explicit NumberTexts(const BuchStruct &b)
    {
        char *start = digitsBackwards(nr_ + sizeof nr_, quint64(qAbs(qint64(b.buch_nr()))));
        if (b.buch_nr() < 0)
            *--start = '-';
        nrText_ = std::string_view(start, size_t(nr_ + sizeof nr_ - start));
        const Amount gross = ClBuchung::adr4c()->buchBruttoDisp(b);
        const quint64 v = gross < 0 ? quint64(-(gross + 1)) + 1 : quint64(gross);
        char *a = amount_ + sizeof amount_;
        *--a = char('0' + v % 10);
        *--a = char('0' + (v / 10) % 10);
        *--a = ',';
        a = digitsBackwards(a, v / 100);
        if (gross < 0)
            *--a = '-';
        amountText_ = std::string_view(a, size_t(amount_ + sizeof amount_ - a));
    }
    bool hold(std::string_view word) const { return holds(nrText_, word) || holds(amountText_, word); }

private:
    char nr_[24];
    char amount_[32];
    std::string_view nrText_, amountText_;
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
    ClBuchung &s = *ClBuchung::adr4c();
    const auto visible = [&] {
        if (hidden_.empty())
            return true;
        return !std::binary_search(hidden_.begin(), hidden_.end(), b.geldLinkNew()) &&
               !std::binary_search(hidden_.begin(), hidden_.end(), b.gegenLinkNew());
    };
    const auto inPeriod = [&] { return b.date() >= s.periodStart && b.date() <= s.periodEnd; };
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
        case kRegelFilterDeleted:
            return (b.deleted() || d.entries().flag(DictEntries::DeletedFlag)) && searched;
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
    const qint64 n = s.count(t);
    const Array data = t == BuchTable::Regeln ? ClRegel::adr4c()->data() : s.data();
    const QList<Value> &dicts = data.items();
    static const Dict none;
    const auto dic = [&](const BuchStruct &b) -> const Dict & {
        const qint32 at = b.dicIdx();
        return at >= 0 && at < dicts.size() ? dicts.at(at).dictRef() : none;
    };
    // A search typed on over the same records and filter: only the rows of
    // the shorter search can pass.
    const bool narrow = lastRows_ >= 0 && !lastSearch_.isEmpty() && search_.startsWith(lastSearch_) &&
                        lastTag_ == tag && lastMutations_ == recordMutationCount() && lastStart_ == s.periodStart &&
                        lastEnd_ == s.periodEnd && layoutData_.same(data) && qint64(layout_.size()) == n &&
                        lastStamp_ == s.layoutVersion && lastHidden_ == hidden_ && lastMarked_ == marked_;
    // Per search word, the dictionaries whose text holds it, by place: one
    // scan of the cached texts (all words at once when none could stand in
    // a number or an amount, which are then tested record by record).
    std::vector<std::vector<char>> holds;
    const bool byWord = !numberWords_.isEmpty();
    // The words that could stand in a number or an amount, as bytes (empty for the others).
    std::vector<std::string> numberWords;
    for (const QString &w : std::as_const(words_))
        numberWords.push_back(isNumberWord(w) ? w.toLatin1().toStdString() : std::string());
    if (!words_.isEmpty()) {
        SearchTexts texts;
        texts.kind = 0x42554348; // the booking texts
        texts.folding = TextFolding::PerUnit;
        texts.forEachText = [](const Dict &d, const std::function<void(const QString &)> &text) {
            if (const Value v = d.value(QStringLiteral("Name")); !v.isNull())
                text(v.toString());
        };
        const QList<QStringList> groups = byWord ? [&] {
            QList<QStringList> one;
            for (const QString &w : std::as_const(words_))
                one << QStringList{w};
            return one;
        }()
                                                 : QList<QStringList>{words_};
        for (const QStringList &group : groups) {
            cache_.begin(data, texts, group);
            std::vector<char> &bits = holds.emplace_back(size_t(dicts.size()), 0);
            for (const qsizetype at : cache_.matchingPositions())
                bits[size_t(at)] = 1;
            cache_.end();
        }
    }
    const auto searched = [&](const BuchStruct &b, const Dict &) {
        if (words_.isEmpty())
            return true;
        const qint32 at = b.dicIdx();
        const auto inText = [&](size_t k) { return at >= 0 && size_t(at) < holds[k].size() && holds[k][size_t(at)]; };
        if (!byWord)
            return inText(0);
        const NumberTexts numbers(b);
        for (size_t k = 0; k < numberWords.size(); ++k)
            if (!inText(k) && (numberWords[k].empty() || !numbers.hold(numberWords[k])))
                return false;
        return true;
    };
    qint64 rows = 0;
    if (narrow) {
        // The rows of the last pass, rewritten in place (row k never lies
        // after the row it came from).
        for (qint64 r = 0; r < lastRows_; ++r) {
            const qint64 i = s.buch(r, t).disp();
            if (i < 0 || i >= n)
                continue;
            const BuchStruct &b = s.buch(i, t);
            const Dict &d = dic(b);
            if (passes(b, i, d, searched(b, d)))
                s.buch(rows++, t).setDisp(qint32(i));
        }
    } else {
        const bool needsDic = !words_.isEmpty() || (t == BuchTable::Buchungen
                                                         ? (tag >= kBuchFilterReminders && tag <= kBuchFilterDeleted)
                                                         : tag >= kRegelFilterChanged);
        // One walk over the records: the live count, "StructIdx" where a
        // record moved since the last pass (a working key: it marks
        // nothing changed, and the cached search texts stay valid), the rows.
        const UncountedMutations uncounted;
        const bool sameData = layoutData_.same(data);
        layout_.resize(size_t(n), -1);
        qint64 live = 0;
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = s.buch(i, t);
            live += b.deleted() ? 0 : 1;
            if (const qint32 at = b.dicIdx(); !sameData || layout_[size_t(i)] != at) {
                layout_[size_t(i)] = at;
                if (const Dict &d = dic(b))
                    d.insert(kStructIdx, Value(i));
            }
            const Dict &d = needsDic ? dic(b) : none;
            if (passes(b, i, d, !needsDic || searched(b, d)))
                s.buch(rows++, t).setDisp(qint32(i));
        }
        layoutData_ = data;
        live_ = live;
    }
    lastSearch_ = search_;
    lastTag_ = tag;
    lastRows_ = rows;
    lastMutations_ = recordMutationCount();
    lastStart_ = s.periodStart;
    lastEnd_ = s.periodEnd;
    lastStamp_ = s.layoutVersion;
    lastHidden_ = hidden_;
    lastMarked_ = marked_;
    return rows;
}

} // namespace orv
