#include "documents/FakturDuePass.h"

#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Value.h"
#include "documents/FaktStruct.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {
const QString kValutaDateKey = faktkey::kValutaDate;
const QString kRemindTimeKey = QStringLiteral("RemindTime");

// The day a term from `day` on ends is over: day + days lies before today.
// A numbered document without its kind's date counts from day 0: long due.
bool dueTermOver(DayNumber day, qint64 days, DayNumber today) { return days != 0 && qint64(day) + days < qint64(today); }

const Dict &documentDictAt(const QList<Value> &items, qsizetype at)
{
    static const Dict none;
    const Value &v = items.at(at);
    return v.kind() == Value::Kind::Dict ? v.dictRef() : none;
}
} // namespace

// ---------------------------------------------------------------- dates

FakturDueDates::Dates FakturDueDates::read(const Dict &faktDic)
{
    // Each key looked up once, read in place: the firm's start reads all documents.
    Dates d;
    const DictEntries &entries = faktDic.entries();
    if (const Value *remind = entries.find(kRemindTimeKey)) {
        d.hasRemind = true;
        d.remind = remind->toDate().secs;
    }
    if (const Value *valuta = entries.find(kValutaDateKey)) {
        d.hasValuta = true;
        d.valuta = valuta->toDate().secs;
    }
    return d;
}

void FakturDueDates::refresh(const Array &data)
{
    lastRead_ = 0;
    const quint64 now = recordMutationCount();
    const QList<Value> &items = data.items();
    const size_t n = size_t(items.size());
    if (data.same(data_) && now == known_ && n == ids_.size())
        return;
    // The dictionaries changed since, sorted for the look-up below; a
    // journal that no longer reaches back, or another store, reads all.
    std::vector<const void *> changed;
    bool all = !data.same(data_);
    if (!all)
        all = !changedContainersSince(known_, [&changed](const void *identity) { changed.push_back(identity); });
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    ids_.resize(n, nullptr);
    dates_.resize(n);
    for (size_t p = 0; p < n; ++p) {
        const Dict &d = documentDictAt(items, qsizetype(p));
        const void *id = d.identity();
        if (!all && ids_[p] == id && (changed.empty() || !std::binary_search(changed.begin(), changed.end(), id)))
            continue;
        ids_[p] = id;
        dates_[p] = read(d);
        ++lastRead_;
    }
    data_ = data;
    known_ = now;
}

// ---------------------------------------------------------------- pass

FakturDuePass::FakturDuePass()
    : quoteTerm_(prefLong(QStringLiteral("FristAngebot"), 0)), today_(g.date),
      remindBefore_(nowSeconds() - localOffsetSeconds() - kSeconds1904To1970)
{}

const FakturDuePass::Terms &FakturDuePass::terms(qint32 link) const
{
    for (const Terms &t : terms_)
        if (t.link == link)
            return t;
    const ZahlartView zahlart(faktcontacts::getZahlartForLink(link));
    terms_.push_back({link, zahlart.zahlfrist(), zahlart.mahnfrist()});
    return terms_.back();
}

bool FakturDuePass::isDue(const FaktStruct &rec, const FakturDueDates::Dates &dates) const
{
    // A reminder date takes over from every term.
    if (dates.hasRemind)
        return qint64(std::trunc(dates.remind)) < remindBefore_;
    if (rec.flag(kErledigt) || rec.fFakt_nr() == 0)
        return false;
    const int kind = rec.fStatus();
    if (kind == kAngebot)
        return dueTermOver(rec.dateOld(kAngebot), quoteTerm_, today_);
    if (kind == kRechnung) {
        if (dates.hasValuta && dayNumberOfDate(Date{dates.valuta}) < today_)
            return true;
        return dueTermOver(rec.dateOld(kRechnung), terms(rec.fZahlartLink()).payment, today_);
    }
    if (kind >= kErinnerung && kind <= kLetzteMahnung)
        return dueTermOver(rec.dateOld(kind), terms(rec.fZahlartLink()).dunning, today_);
    return false;
}

} // namespace orv
