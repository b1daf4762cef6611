#include "bookkeeping/BuchungListFilter.h"

#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "core/record/Accessors.h"
#include "core/record/Containers.h"
#include "core/record/PrefAccessors.h"
#include "core/record/SyncMarks.h"
#include "framework/ListSearch.h"

#include <algorithm>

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

bool holds(std::string_view text, const QString &word)
{
    const QByteArray w = word.toLatin1();
    return text.find(std::string_view(w.constData(), size_t(w.size()))) != std::string_view::npos;
}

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

bool BuchungListFilter::numberWordMatches(const BuchStruct &b) const
{
    // The number and the amount written into small buffers: no text made
    // per record.
    char nr[24], amount[32];
    char *nrEnd = nr + sizeof nr;
    char *nrStart = digitsBackwards(nrEnd, quint64(qAbs(qint64(b.buch_nr()))));
    if (b.buch_nr() < 0)
        *--nrStart = '-';
    const Amount gross = ClBuchung::adr4c()->buchBruttoDisp(b);
    const quint64 v = gross < 0 ? quint64(-(gross + 1)) + 1 : quint64(gross);
    char *aEnd = amount + sizeof amount;
    char *a = aEnd;
    *--a = char('0' + v % 10);
    *--a = char('0' + (v / 10) % 10);
    *--a = ',';
    a = digitsBackwards(a, v / 100);
    if (gross < 0)
        *--a = '-';
    const std::string_view nrText(nrStart, size_t(nrEnd - nrStart));
    const std::string_view amountText(a, size_t(aEnd - a));
    for (const QString &w : numberWords_)
        if (!holds(nrText, w) && !holds(amountText, w))
            return false;
    return true;
}

bool BuchungListFilter::searchMatches(const BuchStruct &b, const Dict &d) const
{
    if (words_.isEmpty())
        return true;
    const QString name = dicString(d, QStringLiteral("Name"));
    if (numberWords_.isEmpty())
        return compareAllWords(words_, [&](const QString &w) { return containsSearchWord(w, name); });
    // Each word in the text, the number or the amount.
    char nr[24];
    char *nrEnd = nr + sizeof nr;
    char *nrStart = digitsBackwards(nrEnd, quint64(qAbs(qint64(b.buch_nr()))));
    const QString number = QString::fromLatin1(nrStart, nrEnd - nrStart);
    const QString amount = plainAmountText(ClBuchung::adr4c()->buchBruttoDisp(b));
    return compareAllWords(words_, [&](const QString &w) {
        return containsSearchWord(w, name) || (isNumberWord(w) && (number.contains(w) || amount.contains(w)));
    });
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
    if (!narrow) {
        // "StructIdx" is a working key: it marks nothing changed, and the
        // cached search texts stay valid. Only records that moved since the
        // last pass are written.
        const UncountedMutations uncounted;
        const bool sameData = layoutData_.same(data);
        layout_.resize(size_t(n), -1);
        qint64 live = 0;
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = s.buch(i, t);
            live += b.deleted() ? 0 : 1;
            const qint32 at = b.dicIdx();
            if (sameData && layout_[size_t(i)] == at)
                continue;
            layout_[size_t(i)] = at;
            if (const Dict &d = dic(b))
                d.insert(kStructIdx, Value(i));
        }
        layoutData_ = data;
        live_ = live;
    }
    // The dictionaries holding the search words in their text, by place.
    std::vector<char> holdsWords;
    const bool cached = !words_.isEmpty() && numberWords_.isEmpty();
    if (cached) {
        SearchTexts texts;
        texts.kind = 0x42554348; // the booking texts
        texts.folding = TextFolding::PerUnit;
        texts.forEachText = [](const Dict &d, const std::function<void(const QString &)> &text) {
            if (const Value v = d.value(QStringLiteral("Name")); !v.isNull())
                text(v.toString());
        };
        cache_.begin(data, texts, words_);
        holdsWords.assign(size_t(dicts.size()), 0);
        for (const qsizetype at : cache_.matchingPositions())
            holdsWords[size_t(at)] = 1;
    }
    const auto searched = [&](const BuchStruct &b, const Dict &d) {
        if (words_.isEmpty())
            return true;
        if (cached) {
            const qint32 at = b.dicIdx();
            return at >= 0 && size_t(at) < holdsWords.size() && holdsWords[size_t(at)] != 0;
        }
        return searchMatches(b, d);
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
        for (qint64 i = 0; i < n; ++i) {
            const BuchStruct &b = s.buch(i, t);
            const Dict &d = needsDic ? dic(b) : none;
            if (passes(b, i, d, !needsDic || searched(b, d)))
                s.buch(rows++, t).setDisp(qint32(i));
        }
    }
    if (cached)
        cache_.end();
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
