#pragma once
// The searched texts of a list's records, gathered and case-folded once, so
// that a search over a big store scans one string per record instead of
// looking up and folding every text at every key stroke. A list window
// keeps one. After a change it reads again only the records whose own
// containers changed: those the change journal names (Containers.h) when it
// reaches back far enough, else those whose containers' last change counts
// are newer; an array the open left undecoded is watched as a whole, and
// its record read again once it was built and something changed. It
// starts over for another store or another kind of texts.
// Besides the word test of one record it answers which records of the
// store hold the words, so that a pass need not look at the others at all.

#include "core/record/Containers.h"
#include "core/record/SearchedKeys.h"
#include "framework/SearchTextSink.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// What a list searches in its records, for the cache.
struct SearchTexts {
    // Changes whenever the set of searched texts changes (a setting that
    // narrows the search ...): the cache then starts again.
    qint64 kind = 0;
    TextFolding folding = TextFolding::PerUnit;
    // Adds every searched text of the record that is not null to `texts`;
    // the texts come from the record and the containers inside it only.
    std::function<void(const Dict &record, SearchTextSink &texts)> forEachText;
    // The keys under which the containers the texts are read from hang (an
    // array of rows ...), in the record and in the rows: a change inside a
    // container under another key changes no text, so only those, the
    // record itself and every element of a watched array are watched.
    // None: every container inside the record is.
    std::optional<QStringList> containerKeys;
};

// One folded search word, found in a folded text unit for unit: in one of
// UTF-16 units, or in one of Latin-1 bytes (a folded text whose units all
// fit in a byte, kept so at half the room).
class FoldedWord {
public:
    explicit FoldedWord(std::u16string word);
    bool in(std::u16string_view text) const;
    bool in(std::string_view latin1) const;
    const std::u16string &text() const { return word_; }

private:
    std::u16string word_;
    std::string latin1_;   // the word in bytes, where every unit fits in one
    bool inLatin1_ = true; // else it is in no text of bytes
};

class SearchTextCache {
public:
    // Starts a pass over the records of `data` with the words of a search
    // text; the cached texts are dropped if the store or the kind of texts
    // differs, and those of changed records when the texts are next used.
    void begin(const Array &data, const SearchTexts &texts, const QStringList &words);
    // True when every word occurs in one of the record's texts (an empty
    // word always passes), as the word test of the list would answer.
    bool matches(const Dict &record);
    // The records of the store that pass matches(), in the store's order.
    // While the words extend those of an earlier call (and nothing changed)
    // only the records found then are looked at: the calls of a search
    // typed on, and of one typed back to a shorter one, are kept.
    Array matchingRecords();
    // The same as the records' positions in the store, ascending, for a
    // list that reaches its records by their places.
    const std::vector<qsizetype> &matchingPositions();
    // For a caller that narrows the records by itself, to those an earlier
    // search of its own found with no record changed since (the rows of a
    // shorter search the user types on from): brings the texts up to date
    // and prepares holdsWordsAt(). The words of that search (`held`) are
    // not looked for again, unless a record's texts were read again since
    // its pass (`version`, textsVersion() after it): then every word is.
    // Before all texts are read, and while no record was added, taken out
    // or moved since their read began, only the texts of the records asked
    // about are read (the rows a filter shows, the first key typed into a
    // list just opened); the read of the others goes on later, and takes
    // those along.
    void narrowFrom(const QStringList &held, quint64 version);
    // Whether the record at `position` of the store holds the words of
    // begin() (false outside the store), after narrowFrom().
    bool holdsWordsAt(qsizetype position)
    {
        if (!built_)
            return holdsWordsEarly(position);
        return position >= 0 && size_t(position) < entries_.size() &&
               (fresh_.empty() || holdsAt(entries_[size_t(position)], fresh_));
    }
    // Changes whenever a record's texts are read (again) or the cache
    // starts over.
    quint64 textsVersion() const { return version_; }
    // The count of the store's records not flagged "Deleted", read with
    // their texts (valid after matchingRecords()).
    qint64 liveCount() const { return liveCount_; }
    // Ends the pass; a record changed during it is read again next time.
    void end();
    // Reads the texts of `data` now (those of changed records only, when
    // read before), so that the first search of a list opened a moment ago
    // finds them read.
    void readAhead(const Array &data, const SearchTexts &texts);
    // The same spread over several calls: reads on from where the last call
    // stopped until `enough()` answers true (asked every few records), and
    // answers whether all texts are read. A record changed, added or taken
    // out between two calls is read again before the texts answer, and a
    // search in between reads the rest at once.
    bool readAheadSome(const Array &data, const SearchTexts &texts, const std::function<bool()> &enough);
    bool textsRead() const { return built_ && !stale_ && known_ == recordMutationCount(); }
    // Whether a search read some texts ahead of the read of all.
    bool textsReadEarly() const { return !built_ && !earlyRead_.empty(); }
    // Takes the present change count as the state the texts match (after
    // the window's own changes, such as the marks of the selection).
    void settle();
    // The same after a change of the window's own that no text holds (the
    // marks it wrote), only for texts that matched the change count
    // `before` it: a change by anyone else in between is read next time.
    void settleOwnChange(quint64 before);
    void clear();
    // What the cache holds: the units of its folded texts and the
    // containers it watches, those of records read before included until
    // it gives them back.
    size_t pooledUnits() const { return pool8_.size() + pool16_.size(); }
    size_t watchedContainers() const { return watched_.size(); }

private:
    // A record's place in the caches, in 16 bytes (there is one for every
    // record of a big store): its folded texts in pool8_ (wide: in pool16_)
    // and the containers in watched_ whose changes change them, the record
    // first, which tells its identity (none: no record).
    struct Entry {
        quint32 offset;
        quint32 size;
        quint32 watchFirst;
        quint32 watchCount : 30; // kAlways: nested too deep to watch, read every time
        quint32 deleted : 1;
        quint32 wide : 1; // a folded unit beyond Latin-1
    };
    static_assert(sizeof(Entry) == 16);
    static constexpr quint32 kAlways = (quint32(1) << 30) - 1;
    // The record's identity, of its first watched container (watched
    // whatever its depth).
    const void *identityOf(const Entry &e) const
    {
        return e.watchCount == 0 ? nullptr : watched_[e.watchFirst].identity();
    }
    // The containers it watches, none where they are read every time.
    static quint32 watchedBy(const Entry &e) { return e.watchCount == kAlways ? 0 : quint32(e.watchCount); }

    void build();
    void buildAll();
    // A read of all records from the start, spread over calls: starts one
    // unless under way (until build() takes it), reads on until `enough()`
    // and answers whether the read reached the last record.
    bool readOn(const std::function<bool()> &enough);
    void startAll();
    void readRecords(const std::function<bool()> &enough);
    // The containers the change journal names since known_, sorted; false
    // when it no longer reaches back that far.
    bool changedContainers(std::vector<const void *> *changed) const;
    bool holdsOneOf(const Entry &entry, const std::vector<const void *> &changed) const;
    // The texts brought up to date; each answers whether the records kept
    // their places, and so what is known by them (refreshChanged does
    // nothing where it answers false).
    bool refreshChanged();
    bool refresh();
    void lookAgainAt(const std::vector<qsizetype> &positions);
    bool mostlyUnused() const;
    void recount();
    void forgetPlaces();
    void replaceEntry(size_t position, const Entry &entry);
    void makePositions();
    Entry read(const Dict &record);
    void watch(const Value &container, int depth, bool *tooDeep);
    void watch(const Dict &d, int depth, bool *tooDeep);
    void watch(const Array &a, int depth, bool *tooDeep);
    bool unchanged(const Entry &entry) const;
    // unchanged() of every entry, by its place.
    std::vector<char> unchangedEntries() const;
    bool holdsAll(std::u16string_view text) const;
    bool holdsAll(std::string_view latin1) const;
    bool holdsAllAt(qsizetype position) const;
    // Whether the record of `entry` holds each of `words`.
    bool holdsAt(const Entry &entry, const std::vector<const FoldedWord *> &words) const;
    // holdsWordsAt() before the texts are all read: the record's texts are
    // read when first asked for, ahead of the read of all.
    bool holdsWordsEarly(qsizetype position);
    // Before the texts are all read: those read so far brought up to date
    // with the changes since known_ (false where they cannot be alone).
    bool refreshEarly();
    // The read of all records begun: the change counts it starts at, and
    // the room of the entries.
    void beginRead();
    // The words of one earlier search and the positions it found, and the
    // positions read again since (which may or may not hold them now).
    struct Step {
        std::vector<std::u16string> words;
        std::vector<qsizetype> found;
        std::vector<qsizetype> again;
    };
    bool extends(const Step &step) const;

    Array data_;
    SearchTexts texts_;
    std::optional<SearchedKeys> containerKeys_; // of texts_
    std::vector<FoldedWord> words_;             // empty words left out
    std::vector<const FoldedWord *> fresh_;     // of words_, those narrowFrom() looks for
    // The folded texts of all records in two blocks (one allocation per
    // record would cost more than the search): in bytes where every folded
    // unit fits in one, as most texts of a German firm do, else in UTF-16.
    FoldedUnits<char> pool8_;
    FoldedUnits<char16_t> pool16_;
    // Held, so that no other container takes over one of their addresses;
    // one word apiece, the identity, so that a run over them after a change
    // reads no more.
    std::vector<HeldContainer> watched_;
    std::vector<Entry> entries_;
    std::vector<Entry> spare_; // the room of earlier entries, for refresh()
    // The entries read ahead of the read of all records, by the records'
    // places (those not read: none), and whether each is read; the read of
    // all takes them where the record at the place is still the same.
    std::vector<Entry> early_;
    std::vector<char> earlyRead_;
    // By the record's identity, made when asked for and kept while the
    // records keep their places.
    QHash<const void *, qsizetype> positions_;
    std::vector<qsizetype> always_; // the positions of the entries read every time
    qint64 liveCount_ = 0;
    size_t liveUnits_ = 0;   // the units of the pools the entries refer to
    size_t liveWatched_ = 0; // the containers of watched_ the entries refer to
    bool built_ = false;
    bool reading_ = false; // a read of all records is under way (readOn)
    bool stale_ = false;   // a record may have changed since known_
    quint64 known_ = 0;  // the change count the texts are known at
    // The count of built arrays (builtArrayCount) the texts know of: the
    // records of arrays built since are read again at the next refresh.
    quint64 builtKnown_ = 0;
    quint64 passStamp_ = 0;
    quint64 version_ = 0; // textsVersion()
    // The earlier searches, each extending the one before it.
    std::vector<Step> steps_;
};

} // namespace orv
