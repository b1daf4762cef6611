#pragma once
// Whether documents are due, for a pass over many of them (the document
// list's filter "Fällig / zu erledigen", the firm start's look for work).
// What makes a document due lies partly in its fixed record (kind, number,
// dates, done flag, payment method), read each time, and partly in its
// dictionary (reminder time, value date): those two are kept by the store
// per dictionary in a FakturDueDates, which reads again only the
// dictionaries that changed, so that a pass touches no dictionary. A
// FakturDuePass reads the settings, the clock and the payment terms once.

#include "core/record/Containers.h"
#include "core/time/TimeBase.h"

#include <QtGlobal>
#include <utility>
#include <vector>

namespace orv {

class FaktStruct;

// The reminder time and the value date of every dictionary of the store's
// data, by the dictionary's place; follows the changes of the records.
class FakturDueDates {
public:
    struct Dates {
        double remind = 0; // "RemindTime" as held (Date::secs)
        double valuta = 0; // "ValutaDate"
        bool hasRemind = false;
        bool hasValuta = false;
    };
    static Dates read(const Dict &faktDic);

    // Brings the dates up to date with `data`, the store's dictionaries:
    // those the change journal names since the last time and those at a
    // place that holds another dictionary now are read again (all of them
    // when the journal no longer reaches back that far).
    void refresh(const Array &data);
    // The dates of the dictionary at `place`; none for a place out of range.
    const Dates &at(qint32 place) const
    {
        static const Dates none;
        return place >= 0 && size_t(place) < dates_.size() ? dates_[size_t(place)] : none;
    }
    // How many dictionaries the last refresh read.
    size_t lastRead() const { return lastRead_; }

private:
    Array data_;
    quint64 known_ = 0; // the change count the dates are known at
    std::vector<const void *> ids_;
    std::vector<Dates> dates_;
    size_t lastRead_ = 0;
};

class FakturDuePass {
public:
    // Takes "FristAngebot", today and the time of now.
    FakturDuePass();
    // True when the document needs action (due invoice, expired quote,
    // past reminder); `dates` are those of its dictionary.
    bool isDue(const FaktStruct &record, const FakturDueDates::Dates &dates) const;
    qint64 quoteTerm() const { return quoteTerm_; }

private:
    struct Terms {
        qint32 link;
        qint64 payment; // "Zahlfrist" in days
        qint64 dunning; // "Mahnfrist"
    };
    // The terms of a payment method's Link, looked up once per pass: a
    // firm has a handful of payment methods.
    const Terms &terms(qint32 link) const;

    qint64 quoteTerm_ = 0;
    DayNumber today_ = 0;
    qint64 remindBefore_ = 0; // a reminder time (whole seconds as held) before this has passed
    mutable std::vector<Terms> terms_;
};

} // namespace orv
