#pragma once
// The numbers ("Nr") of a list's records, read once: which record holds a
// number, which whole numbers are in use and the next free one. An import
// keeps it up to date as it adds records, so each imported line costs a
// lookup instead of a pass over every record. Deleted records don't count.

#include "core/record/Value.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orv {

class RecordNumberIndex {
public:
    // numberOf: the whole number a number text stands for (0: none).
    RecordNumberIndex(const Array &records, const QString &key, qint64 (*numberOf)(const QString &),
                      Qt::CaseSensitivity sensitivity);

    // A record with that number other than `excluded`, the last added first.
    Dict find(const QString &nr, const Dict &excluded = Dict()) const;
    // After the record's number was set; again after it changed.
    void add(const Dict &record);
    void remove(const Dict &record);
    // With a start value the smallest number from it on that no record
    // uses, else one more than the largest in use.
    qint64 nextFree(qint64 start) const;

private:
    QString fold(const QString &nr) const;

    QString key_;
    qint64 (*numberOf_)(const QString &);
    Qt::CaseSensitivity sensitivity_;
    QHash<QString, QList<Dict>> byNumber_;
    QHash<qint64, int> used_; // whole number -> records using it
    qint64 highest_ = 0;
    QHash<const void *, QString> numberOfRecord_; // as indexed
    mutable qint64 searchStart_ = 0, searchFrom_ = 0;
};

} // namespace orv
