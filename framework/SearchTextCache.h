#pragma once
// The searched texts of a list's records, gathered and case-folded once, so
// that a search over a big store scans one string per record instead of
// looking up and folding every text at every key stroke. A list window
// keeps one; it holds while no record changed since it was last settled
// (the record model's change count) and the texts are of the same kind.

#include "core/record/Containers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

namespace orv {

// How a list compares a word with a text, ignoring case: per UTF-16 unit
// (containsSearchWord) or per code point (QString's case-insensitive search).
enum class TextFolding { PerUnit, PerCodePoint };

// What a list searches in its records, for the cache.
struct SearchTexts {
    // Changes whenever the set of searched texts changes (a setting that
    // narrows the search ...): the cache then starts again.
    qint64 kind = 0;
    TextFolding folding = TextFolding::PerUnit;
    // Calls `text` with every searched text of the record that is not null.
    std::function<void(const Dict &record, const std::function<void(const QString &)> &text)> forEachText;
};

class SearchTextCache {
public:
    // Starts a pass over the records of `data` with the words of a search
    // text; the cached texts are dropped if a record changed since the last
    // settle, or the store or the kind of texts differs.
    void begin(const Array &data, const SearchTexts &texts, const QStringList &words);
    // True when every word occurs in one of the record's texts (an empty
    // word always passes), as the word test of the list would answer.
    bool matches(const Dict &record);
    // Ends the pass: keeps the texts, unless a record changed during it.
    void end();
    // Takes the present change count as the state the texts match (after
    // the window's own changes, such as the marks of the selection).
    void settle();
    void clear();

private:
    struct Span {
        qsizetype offset;
        qsizetype size;
    };
    Span textOf(const Dict &record);

    Array data_;
    SearchTexts texts_;
    QList<std::u16string> words_; // folded, empty words left out
    // The folded texts of all records in one block (one allocation per
    // record would cost more than the search), found by the record's identity.
    std::u16string pool_;
    QHash<const void *, Span> spans_;
    quint64 stamp_ = 0;
    quint64 passStamp_ = 0;
    bool valid_ = false;
};

} // namespace orv
