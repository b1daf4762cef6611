#include "documents/FakturListFilter.h"

#include "contacts/PersonSearch.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/Containers.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SearchedKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/UndecodedItems.h"
#include "core/text/Format.h"
#include "core/text/LeadingNumber.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "documents/LineStock.h"
#include "framework/ListSearch.h"

#include <optional>

namespace orv {

namespace {

const QString kAktiv = QStringLiteral("Aktiv");
const QString kStructIdx = faktkey::kStructIdx;
const QString kFound = QStringLiteral("AufnaeherFound");

// The plain text of a rich or plain text value.
QString plainText(const Value &v) { return v.kind() == Value::Kind::AttrString ? v.toAttrString().text : v.toString(); }

// The kinds a kind filter (1-10) shows.
bool kindPasses(qint64 tag, int kind)
{
    switch (tag) {
    case kFilterReminders: return kind >= kErinnerung && kind <= kLetzteMahnung;
    case kFilterPurchaseOrders: return kind == kBestellung;
    case kFilterCreditNotes: return kind == kGutschrift;
    case kFilterLetters: return kind == kBrief;
    case kFilterInvoicesAndReminders: return isInvoiceOrReminder(kind);
    default: // quotes to invoices: one kind each
        return kind == tag - 1;
    }
}

} // namespace

StaffVisibility StaffVisibility::current()
{
    StaffVisibility v;
    v.onlyOwn =
        dicBool(secData, QStringLiteral("ShowOnlyMARecords")) || prefBool(QStringLiteral("ShowOnlyOwnFakt"), false);
    v.staffLink = dicLong(secData, QStringLiteral("MitarbeiterLink"));
    return v;
}

bool StaffVisibility::visible(const Dict &faktDic) const
{
    // The entries keep the "Deleted" flag at hand: no lookup per document.
    return !faktDic.entries().flag(DictEntries::DeletedFlag) && ownOrAll(faktDic);
}

bool StaffVisibility::ownOrAll(const Dict &faktDic) const
{
    return !onlyOwn || FakturDicView(faktDic).mitarbeiter() == staffLink;
}

bool fakturVisibleForStaff(const Dict &faktDic) { return StaffVisibility::current().visible(faktDic); }

bool fakturPeriodTest(const ClFaktur &store, qint64 index)
{
    if (!fakturVisibleForStaff(store.faktDic(index)))
        return false;
    const FaktStruct &r = store.fakt(index);
    const DayNumber day = r.dateOld(r.fStatus());
    return day == 0 || (day >= store.periodStart && day <= store.periodEnd);
}

QSet<qint64> customersOfMarkedDocuments(const ClFaktur &store)
{
    QSet<qint64> links;
    for (qint64 i = 0; i < store.count(); ++i) {
        const FaktStruct &r = store.fakt(i);
        if (r.mark() && !r.deleted() && r.fPersLink() != 0)
            links.insert(r.fPersLink());
    }
    return links;
}

// ---------------------------------------------------------------- search

void FakturListFilter::setSearch(const QString &text)
{
    search_ = text;
    words_ = searchWords(text);
    searchNumber_ = qint64(textDoubleValue(text.trimmed()));
}

SearchTexts FakturListFilter::searchTexts() const
{
    SearchTexts texts;
    texts.kind = 0x46414b54; // the document texts
    texts.folding = TextFolding::PerUnit;
    texts.containerKeys = QStringList{line::kLines};
    texts.forEachText = [](const Dict &d, SearchTextSink &sink) {
        // Read in place: a plain text is passed as it is held, without a copy.
        const auto pass = [&sink](const Value *v, bool plain) {
            if (!v || v->isNull())
                return;
            if (v->kind() == Value::Kind::String)
                sink.add(v->stringView());
            else
                sink.add(plain ? plainText(*v) : v->toString());
        };
        // The document's own texts (plain ones first, then the rich ones),
        // then those of its lines; each dictionary is walked once.
        enum { OwnRich = 5, OwnLines = 8, OwnCount };
        static const SearchedKeys ownKeys({faktkey::kRemark, faktkey::kIhrZeichen, faktkey::kUnsZeichen,
                                           QStringLiteral("Name"), faktkey::kKundenNr, QStringLiteral("Info"),
                                           faktkey::kZusatzTextOben, faktkey::kZusatzText, line::kLines});
        static const SearchedKeys lineKeys({line::kBezeich, line::kText, line::kBemerk});
        const Value *own[OwnCount];
        ownKeys.collect(d.entries(), own);
        for (int k = 0; k < OwnLines; ++k)
            pass(own[k], k >= OwnRich);
        const Value *lines = own[OwnLines];
        if (!lines || lines->kind() != Value::Kind::Array)
            return;
        // Read where they lie, built or still in the bytes the open left
        // them in: a search builds no document's lines, and a plain text
        // still in the bytes is folded from its UTF-8 without a text made
        // of it (the long descriptions of a firm's lines are most of them).
        lines->arrayRef().anyItemTexts(lineKeys, [&pass, &sink](const ItemText *found) {
            for (int k = 0; k < 3; ++k) {
                if (found[k].utf8)
                    sink.addUtf8(found[k].utf8, found[k].size);
                else
                    pass(found[k].value, true);
            }
            return false;
        });
    };
    return texts;
}

bool FakturListFilter::numberMatches(qint64 index) const
{
    return fakturNumberMatches(store_->fakt(index), searchNumber_);
}

std::vector<qint32> FakturListFilter::numberHits(const Array &data, qint64 n)
{
    const ClFaktur &s = *store_;
    const FaktStruct *const records = n > 0 ? &s.fakt(0) : nullptr;
    // Read while the records stand as they stood at the last pass (the
    // narrowing of the rows trusts the same), else read again.
    if (numbers_.count() != n || !numbersData_.same(data) || numbersStamp_ != recordMutationCount() ||
        numbersSerial_ != s.changeSerial()) {
        numbers_.read(records, n);
        numbersData_ = data;
        numbersStamp_ = recordMutationCount();
        numbersSerial_ = s.changeSerial();
    }
    std::vector<qint32> hits = numbers_.matching(searchNumber_);
    // Each one asked of its record again: a few, and the columns never
    // show a record that no longer holds the number.
    std::erase_if(hits, [&](qint32 i) { return !fakturNumberMatches(records[i], searchNumber_); });
    return hits;
}

void FakturListFilter::readSearchTextsAhead(const std::function<bool()> &enough)
{
    if (lastKey_.isValid() && lastKey_.elapsed() < kTypingPause_ms)
        return;
    cache_.readAheadSome(store_->data(), searchTexts(), enough);
}

void FakturListFilter::readAllSearchTexts() { cache_.readAheadSome(store_->data(), searchTexts(), {}); }

bool FakturListFilter::searchMatches(qint64 index)
{
    if (search_.isEmpty() || numberMatches(index))
        return true;
    const Array data = store_->data();
    const qint32 at = store_->fakt(index).fDicIdx();
    return at >= 0 && at < data.count() && cache_.matches(data.items().at(at).dictRef());
}

// ---------------------------------------------------------------- patch list

bool FakturListFilter::patchListPasses(qint64 index, const Array &lines)
{
    const Dict d = store_->faktDic(index);
    for (const Value &lv : lines.items()) {
        const Dict line = lv.toDict();
        const QString remark = plainText(line.value(line::kBemerk));
        for (const Value &ev : aufnaeherArray.items()) {
            const Dict entry = ev.toDict();
            const QString number = dicString(entry, QStringLiteral("Nummer"));
            if (number.isEmpty() || !remark.contains(number, Qt::CaseInsensitive))
                continue;
            addDicLongLong(entry, kFound, 1);
            const QString name = dicString(d, faktkey::kName);
            const QString text = dicString(line, line::kBezeich);
            const qint64 imported = dicLong(entry, QStringLiteral("Anzahl"));
            const qint64 ordered = dicLongLong(line, line::kAnzahl) / 100;
            if (imported != ordered)
                errList(fmt("%@: %@: Anzahl laut Import %ld, laut Bestellung %ld", name, text, imported, ordered));
            const qint64 importedPrice = dicLongLong(entry, QStringLiteral("Einzelpreis"));
            const qint64 orderedPrice = dicLongLong(line, line::kEkNetto);
            if (importedPrice != orderedPrice)
                errList(fmt("%@: %@: Einkaufspreis laut Import $ %@, laut Bestellung $ %@", name, text,
                            amountText(importedPrice), amountText(orderedPrice)));
            return true;
        }
    }
    return false;
}

void FakturListFilter::reportPatchList() const
{
    QString missing;
    for (const Value &ev : aufnaeherArray.items())
        if (!dicHas(ev.toDict(), kFound))
            missing += fmt(" %@,", dicString(ev.toDict(), QStringLiteral("Nummer")));
    if (!missing.isEmpty())
        errList(QStringLiteral("Für folgende Nummern gibt es keine Aufträge:") + missing);
}

// ---------------------------------------------------------------- narrowing

bool FakturListFilter::narrowable() const
{
    switch (tag) {
    case kFilterDeliverableOrders: // the stock of the moment
    case kFilterMarkedArticles:    // working marks of an earlier pass
    case kFilterPatchList:         // messages and counts of every pass
    case kFilterMarked:            // the marks follow the selection
        return false;
    case kFilterContacts: return contactFilterLink != 0; // else the marks of the contact list
    default: return true;
    }
}

const FakturListFilter::Step *FakturListFilter::candidates(const PassInputs &inputs, bool moved)
{
    // Only a key typed into the search narrows: other passes follow changes
    // the change count does not see (flags of the fixed records, ...), and
    // so does a key typed after a change marked in the store.
    // A preference written meanwhile (one the rows' paint reads the first
    // time, ...) changes no document.
    if (!typing || !narrowable() || moved || !(inputs == stepsInputs_) ||
        (stepsStamp_ != recordMutationCount() && !onlyPreferencesChangedSince(stepsStamp_)) ||
        stepsSerial_ != store_->changeSerial()) {
        steps_.clear();
        return nullptr;
    }
    // Every word of a shorter search lies inside a word of the longer one:
    // whatever holds the longer search holds the shorter. A number also
    // finds the documents of that number or total, which the shorter
    // search's rows may lack: the pass adds them from the number columns.
    const auto extends = [this](const Step &step) { return search_.startsWith(step.search); };
    while (!steps_.empty() && !extends(steps_.back()))
        steps_.pop_back();
    return steps_.empty() ? nullptr : &steps_.back();
}

bool FakturListFilter::onlyPreferencesChangedSince(quint64 count)
{
    const void *preferences = prefs.identity();
    bool only = preferences != nullptr;
    return changedContainersSince(count, [&](const void *identity) { only = only && identity == preferences; }) &&
           only;
}

void FakturListFilter::remember(const PassInputs &inputs, std::vector<qint32> rows)
{
    // A longer chain would only cost memory: each step holds its rows.
    constexpr size_t kMaxSteps = 32;
    if (!narrowable()) {
        steps_.clear();
        return;
    }
    if (!steps_.empty() && steps_.back().search == search_)
        steps_.pop_back();
    if (steps_.size() >= kMaxSteps)
        steps_.erase(steps_.begin());
    steps_.push_back({search_, std::move(rows), cache_.textsVersion(), searchNumber_ != 0});
    stepsInputs_ = inputs;
    stepsStamp_ = recordMutationCount();
    stepsSerial_ = store_->changeSerial();
}

// ---------------------------------------------------------------- recalculation

qint64 FakturListFilter::calcDisp()
{
    ClFaktur &s = *store_;
    const bool showDone = prefBool(QStringLiteral("ShowErledigteFaktur"), false);
    s.periodStart = DayNumber(prefLong(QStringLiteral("FaktTimeStart"), 0));
    s.periodEnd = DayNumber(prefLong(QStringLiteral("FaktTimeEnd"), kOpenEndDay));
    const StaffVisibility staff = StaffVisibility::current();
    const qint64 conditionKind = prefLong(QStringLiteral("FaktGroupFiltFormular"), 0) - 1;
    const qint64 n = s.count();
    // The fixed records reached directly: the store's accessor is no
    // inline call, and a pass makes a million of them.
    FaktStruct *const records = n > 0 ? &s.fakt(0) : nullptr;
    const auto rec = [records](qint64 i) -> FaktStruct & { return records[i]; };
    // The dictionaries read in place: a pass over 200,000 documents copies no handle.
    const Array data = s.data();
    const QList<Value> &dicts = data.items();
    static const Dict none;
    const auto dic = [&](qint64 i) -> const Dict & {
        const qint32 at = rec(i).fDicIdx();
        return at >= 0 && at < dicts.size() ? dicts.at(at).dictRef() : none;
    };
    // One run over the fixed records: the documents not deleted, and
    // "StructIdx" written only into records that moved since the last
    // pass. It is a working key: it marks nothing changed, and the cached
    // search texts stay valid. A key typed on, with nothing counted changed
    // since that run, finds the records as it left them (the narrowing of
    // the rows trusts the same).
    bool moved = !layoutData_.same(data) || qint64(layout_.size()) != n;
    const bool layoutKnown = typing && !moved && layoutStamp_ == recordMutationCount() &&
                             layoutSerial_ == s.changeSerial();
    if (!layoutKnown) {
        const UncountedMutations uncounted;
        const bool sameData = layoutData_.same(data);
        layout_.resize(size_t(n), -1);
        qint64 live = 0;
        for (qint64 i = 0; i < n; ++i) {
            const FaktStruct &r = rec(i);
            live += r.deleted() ? 0 : 1;
            const qint32 at = r.fDicIdx();
            if (sameData && layout_[size_t(i)] == at)
                continue;
            moved = true;
            layout_[size_t(i)] = at;
            if (const Dict &d = dic(i))
                d.insert(kStructIdx, Value(i));
        }
        layoutData_ = data;
        liveCount_ = live;
        layoutStamp_ = recordMutationCount();
        layoutSerial_ = s.changeSerial(); // a sort of the records counts there
    }
    if (tag == kFilterAll)
        contactFilterLink = 0;
    PassInputs inputs;
    inputs.tag = tag;
    inputs.showDone = showDone;
    inputs.periodStart = s.periodStart;
    inputs.periodEnd = s.periodEnd;
    inputs.staff = staff;
    inputs.contactFilterLink = contactFilterLink;
    inputs.conditionKind = conditionKind;
    inputs.count = n;
    // The due filter reads the documents' dates kept by the store, not their dictionaries.
    std::optional<FakturDuePass> due;
    const FakturDueDates *dueDates = nullptr;
    if (tag == kFilterDue) {
        due.emplace();
        dueDates = &s.dueDates();
        inputs.quoteTerm = due->quoteTerm();
    }
    const Step *step = candidates(inputs, moved);
    const std::vector<qint32> *narrowed = step ? &step->rows : nullptr;

    // The documents holding the search words, by their dictionaries'
    // places: one scan of the cached texts instead of a lookup per
    // document. While the user types on, the rows of the shorter search
    // are asked alone, and only for the words it did not hold: the
    // documents the filter let through, not all that hold its words.
    std::vector<char> holdsWords;
    if (!search_.isEmpty()) {
        cache_.begin(data, searchTexts(), words_);
        if (narrowed) {
            // Rows a number found need not hold the words of their search.
            cache_.narrowFrom(step->number ? QStringList() : searchWords(step->search), step->textsVersion);
        } else {
            holdsWords.assign(size_t(dicts.size()), 0);
            for (const qsizetype at : cache_.matchingPositions())
                holdsWords[size_t(at)] = 1;
        }
    }

    // Deleted by the record's flag, as the store counts it; the store keeps
    // the dictionaries' "Deleted" in step, and the filter of the deleted
    // documents looks at both.
    const auto visible = [&](qint64 i) { return !rec(i).deleted() && (!staff.onlyOwn || staff.ownOrAll(dic(i))); };
    const auto period = [&](qint64 i) {
        if (!visible(i))
            return false;
        const FaktStruct &r = rec(i);
        const DayNumber day = r.dateOld(r.fStatus());
        return day == 0 || (day >= s.periodStart && day <= s.periodEnd);
    };
    const auto done = [&](qint64 i) { return showDone || !rec(i).flag(kErledigt); };
    // Rows narrowed by a number search are told whether their document
    // holds the number from the number columns: its record is not read for it.
    std::optional<bool> numberedRow;
    const auto searched = [&](qint64 i) {
        if (search_.isEmpty() || (searchNumber_ != 0 && (numberedRow ? *numberedRow : numberMatches(i))))
            return true;
        const qint32 at = rec(i).fDicIdx();
        if (narrowed)
            return at < dicts.size() && cache_.holdsWordsAt(at);
        return at >= 0 && size_t(at) < holdsWords.size() && holdsWords[size_t(at)] != 0;
    };

    // Preparations of the filters that choose by a working mark.
    if (tag == kFilterDeliverableOrders)
        s.recalcOrderedQuantities(false);
    if (tag == kFilterContacts && contactFilterLink == 0) {
        for (qint64 i = 0; i < n; ++i)
            s.faktDic(i).remove(kAktiv);
        for (qint64 i = 0; i < n; ++i)
            if (markedContacts.contains(rec(i).fPersLink()) && period(i) && searched(i))
                setDicBool(s.faktDic(i), kAktiv, true);
    }
    if (tag == kFilterMarkedArticles && calcOnlyMarkedArtikel) {
        for (qint64 i = 0; i < n; ++i)
            s.faktDic(i).remove(kAktiv);
        for (qint64 i = 0; i < n; ++i)
            if (period(i))
                s.updateLinesStock(i, dicObject(s.faktDic(i), line::kLines).toArray(), 100, kStockMarkedArticles, 0);
        calcOnlyMarkedArtikel = false;
    }
    if (tag == kFilterPatchList)
        for (const Value &ev : aufnaeherArray.items())
            ev.toDict().remove(kFound);
    qint64 groupLink = 0;
    bool combination = false;
    if (tag >= kFilterFirstGroup && tag - kFilterFirstGroup < groupArray.count()) {
        const Dict group = groupArray.at(tag - kFilterFirstGroup).toDict();
        groupLink = dicLong(group, reckey::kLink);
        combination = dicBool(group, QStringLiteral("Combination"));
    }
    // The project condition of the root (tag 24, combinations: the groups
    // required, excluded and how they combine); a condition group tests the
    // document's contact.
    std::optional<GroupFilter> groups;
    if (tag == kFilterConditions || combination)
        groups.emplace(s.baseDic(), groupArray, [&s](const Dict &group) -> GroupFilter::ConditionTest {
            const auto test = persConditionTest(group);
            return [&s, test](const Dict &faktDic) {
                const qint64 i = dicLong(faktDic, kStructIdx);
                return i >= 0 && i < s.count() && test(faktcontacts::persDicForLink(s.fakt(i).fPersLink()));
            };
        });
    const auto groupPasses = [&](qint64 i) { return groups && groups->passes(s.faktDic(i)); };
    const auto condition = [&](qint64 i) {
        return period(i) && done(i) && searched(i) && (conditionKind < 0 || rec(i).fStatus() == conditionKind) &&
               groupPasses(i);
    };

    const auto shows = [&](qint64 i) {
        const FaktStruct &r = rec(i);
        bool show = false;
        switch (tag) {
        case kFilterAll: show = period(i) && done(i) && searched(i); break;
        case kFilterQuotes:
        case kFilterOrders:
        case kFilterConfirmations:
        case kFilterDeliveryNotes:
        case kFilterInvoices:
        case kFilterReminders:
        case kFilterPurchaseOrders:
        case kFilterCreditNotes:
        case kFilterLetters:
        case kFilterInvoicesAndReminders:
            show = kindPasses(tag, r.fStatus()) && period(i) && done(i) && searched(i);
            break;
        case kFilterDrafts: show = r.fFakt_nr() == 0 && visible(i) && searched(i); break;
        case kFilterDue: show = due->isDue(r, dueDates->at(r.fDicIdx())) && period(i) && searched(i); break;
        case kFilterDeliverableOrders:
            show =
                !r.flag(kErledigt) && isOpenOrder(r.fStatus()) && visible(i) && searched(i) &&
                s.updateLinesStock(i, dicObject(s.faktDic(i), line::kLines).toArray(), 100, kStockOpenOrders, 0) == 0;
            break;
        case kFilterContacts:
            show = contactFilterLink != 0 ? r.fPersLink() == contactFilterLink && done(i) && visible(i) && searched(i)
                                          : dicBool(dic(i), kAktiv);
            break;
        case kFilterMarkedArticles: show = dicBool(dic(i), kAktiv) && period(i) && searched(i); break;
        case kFilterDirectDebits:
            show = done(i) && visible(i) && searched(i) &&
                   ZahlartView(faktcontacts::getZahlartForLink(r.fZahlartLink())).lastschrift();
            break;
        case kFilterPatchList:
            show = visible(i) && !r.flag(kErledigt) && searched(i) &&
                   patchListPasses(i, dicObject(s.faktDic(i), line::kLines).toArray());
            break;
        case kFilterChanged: show = dicBool(dic(i), QStringLiteral("Changed")) && visible(i) && searched(i); break;
        case kFilterSyncData: show = hasSyncData(dic(i)) && visible(i) && searched(i); break;
        case kFilterMarked: show = r.mark() && visible(i) && searched(i); break;
        case kFilterDeleted:
            show = (r.deleted() || dic(i).entries().flag(DictEntries::DeletedFlag)) && searched(i);
            break;
        case kFilterConditions: show = condition(i); break;
        default:
            if (tag < kFilterFirstGroup)
                break; // 11 and 23 show nothing
            show = combination
                       ? condition(i)
                       : period(i) && done(i) && searched(i) &&
                             dic(i).value(QStringLiteral("GroupIdxSet")).toIndexSet().contains(quint64(groupLink));
            break;
        }
        return show;
    };

    qint64 rows = 0;
    markedRows_.clear();
    std::vector<qint32> found;
    const bool remembered = narrowable();
    // A row narrowed from a remembered search passed the filter then, with
    // the same inputs and no document changed since: only the search, the
    // one input that differs, is asked again (a document the filter has let
    // through the last time is let through now).
    const auto test = [&](qint64 i, bool filterPassed) {
        if (!(filterPassed ? searched(i) : shows(i)))
            return;
        if (rec(i).mark())
            markedRows_ << rows;
        if (remembered)
            found.push_back(qint32(i));
        // Written only where the row shows another record than before: a
        // row that stays (those before the first one a key took away or
        // brought back) is not dirtied, and 200,000 records do not fit in
        // the cache.
        FaktStruct &row = rec(rows++);
        if (row.disp() != qint32(i))
            row.setDisp(qint32(i));
    };
    // The records some places on are asked of the memory while those
    // before them are tested (the fields a filter reads span all four of a
    // record's cache lines), and the row written some rows on.
    constexpr qint64 kAhead = 8;
    const auto ask = [&](qint64 i) {
        const char *at = records[i].bytes();
        for (int line = 0; line < faktfield::kSize; line += 64)
            __builtin_prefetch(at + line);
    };
    // A word search over rows that passed the filter reads the mark and
    // the dictionary's place alone.
    const auto askSearched = [&](qint64 i) {
        const char *at = records[i].bytes();
        __builtin_prefetch(at);
        if (!search_.isEmpty()) // no words: the place of the texts is not read
            __builtin_prefetch(at + faktfield::kDicIdx);
    };
    const auto askRow = [&](qint64 row) {
        if (row < n)
            __builtin_prefetch(records[row].bytes() + faktfield::kDisp, 1);
    };
    if (narrowed) {
        const std::vector<qint32> &at = *narrowed;
        const size_t count = at.size();
        // A number search: the documents of that number or total come from
        // the number columns. Those the shorter search did not find are
        // tested whole (the filter had not let them through) in their place
        // among its rows; the rows without a search hold them all.
        std::vector<qint32> numbered;
        if (searchNumber_ != 0)
            numbered = numberHits(data, n);
        size_t next = 0; // the next of `numbered`
        if (remembered)
            found.reserve(count + numbered.size());
        for (size_t k = 0; k < count; ++k) {
            for (; next < numbered.size() && numbered[next] < at[k]; ++next) {
                numberedRow = true;
                test(numbered[next], false);
            }
            if (searchNumber_ != 0) {
                numberedRow = next < numbered.size() && numbered[next] == at[k];
                next += *numberedRow ? 1 : 0;
            }
            if (k + kAhead < count)
                askSearched(at[k + kAhead]);
            askRow(rows + kAhead);
            test(at[k], true);
        }
        numberedRow = true;
        for (; next < numbered.size(); ++next)
            test(numbered[next], false);
        numberedRow.reset();
    } else {
        for (qint64 i = 0; i < n; ++i) {
            if (i + kAhead < n)
                ask(i + kAhead);
            askRow(rows + kAhead);
            test(i, false);
        }
    }
    if (!search_.isEmpty())
        cache_.end();
    if (tag == kFilterPatchList)
        reportPatchList();
    remember(inputs, std::move(found));
    if (typing)
        lastKey_.start();
    return rows;
}

} // namespace orv
