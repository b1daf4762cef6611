#pragma once
// The plain functions of the article store: new articles, removal, the
// lookups by Link and by number, the next free article number. Every
// subsystem reaches articles through these (and the price lookup); it
// keeps Links and numbers, never indexes into "ArtikelArray".

#include "core/record/Value.h"

#include <QString>

namespace orv {

class RecordNumberIndex;

// Appends and returns a new article: a blank record (one supplier row with
// one purchase row, the first info text), or a copy of the template
// without sync keys. isNew NO gives a temporary article without Link or
// counters; withLink gives it the next free Link.
Dict newArtikelDic(const Dict &templ, bool isNew, bool withLink);
// soft: flags a record "Deleted" (kept until the deletion is sent); a
// record already flagged, or soft NO, is taken out of the array.
void removeArtikel(const Dict &article, bool soft, bool clearSync, bool keepLinkIndex);
// The article with the Link, or null. With a text the user is told once a
// run (unless switched off) that it is missing; documentIdx >= 0 names the
// document whose line refers to it.
Dict artklDicForLink(qint64 link, const QString &text = QString(), qint64 documentIdx = -1, qint64 documentNr = 0,
                     qint64 documentYear = 0);
// The not deleted article with exactly that number (case-insensitive and
// without skipping while the array is sorted by number for an import).
Dict findArtklByNr(const QString &number, bool warn, const Dict &skip = Dict(), qint64 documentNr = -1,
                   qsizetype *outIndex = nullptr);
// Gives the record the next free article number when assign is true.
void set_artkl_nr(const Dict &article, bool assign);
// The whole number an article number stands for (0: none).
qint64 artklNumberValue(const QString &nr);

// While an import runs, numbers are given (set_artkl_nr) and found
// (findArtklByNr without an index asked for) through its index instead of
// a pass over every article; the import keeps it up to date. nullptr ends that.
void setArtikelNumberIndex(RecordNumberIndex *index);

} // namespace orv
