#pragma once
// Lets a list window test only the rows it showed for a shorter search when
// the user types on: whoever extends a search word or adds one can only lose
// rows. Valid only while no record changed (the record model's change count
// is remembered) and the filter is the same; a list window asks for the
// candidates before it rebuilds its rows and records the result after. A
// search typed back to (Backspace) finds its own rows, which then are the
// answer as they stand.

#include "core/record/Containers.h"

#include <QList>
#include <QString>
#include <vector>

namespace orv {

class SearchNarrowing {
public:
    struct Step {
        QString search;
        std::vector<qsizetype> rows;
        qint64 allCount = -1; // the count of live records the pass answered
    };
    // The remembered search that this one extends or equals, the longest
    // (its rows as places in `data` hold every row of this search), or
    // null when the whole store must be looked at; valid until the next
    // call of remember or clear. `allowed` is false for filters that depend
    // on more than the records' content.
    const Step *longestPrefix(const QString &search, const Array &data, qint64 filter, bool allowed);
    // The rows to test for this search: those of longestPrefix.
    const std::vector<qsizetype> *candidates(const QString &search, const Array &data, qint64 filter, bool allowed)
    {
        const Step *step = longestPrefix(search, data, filter, allowed);
        return step ? &step->rows : nullptr;
    }
    // The count of records not flagged deleted, from the last whole pass.
    qint64 allCount() const { return allCount_; }
    // Records the rows found for `search`, as places in the data.
    void remember(const QString &search, const std::vector<qsizetype> &rows, qint64 allCount);
    // Takes the present change count as the state the remembered rows match
    // (after the window's own changes, such as the marks of the selection).
    void settle();
    // After a change of the window's own that no remembered row depends on
    // (the marks it wrote): the rows stay current if they were current at
    // the change count `before` it. A change by anyone else in between
    // still drops them at the next search.
    void settleOwnChange(quint64 before);
    void clear();

private:
    QList<Step> steps_; // each search a prefix of the next
    Array data_;
    qint64 filter_ = 0;
    qint64 allCount_ = -1;
    quint64 stamp_ = 0;
    bool valid_ = false;
};

} // namespace orv
