#pragma once
// The searched texts of a journal's bookings (the booking text), folded as
// the list compares them, each different text once in one block, and per
// dictionary place the text it has: a word typed is looked for in one run
// over the different texts instead of text by text, which a million
// bookings would make too slow for a key stroke (and bookings repeat their
// texts). Texts with a folded unit beyond a byte, and texts read again
// after a change, are kept apart and tested one by one. After a change
// only the dictionaries the change journal names are read again, as long
// as they are few; anything else reads all texts again.
// BuchungListFilter keeps one.

#include "core/record/Containers.h"
#include "framework/SearchTextSink.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class JournalTexts {
public:
    // Brings the texts up to those of the dictionaries in `data` (by
    // place). Where all are to be read, reads at most `most` places, on
    // from where the last call stopped; whether the texts are current.
    bool update(const Array &data, size_t most = SIZE_MAX);
    // Whether the texts are those of `data` as it stands.
    bool current(const Array &data) const;
    // Per text (by the numbers textOf gives the places), whether it holds
    // every word (an empty word always holds; no word: every text).
    void markHolding(const QStringList &words, std::vector<char> *holds) const;
    // The number of the text of each place, as the texts last read them.
    const std::vector<quint32> &textOf() const { return textOf_; }
    void clear();
    // What the block holds, in bytes.
    size_t memoryBytes() const;

private:
    void startReading();
    // Reads the next places, at most `most`; whether all are read.
    bool readOn(size_t most);
    bool refresh();
    void readAgain(quint32 place);
    // The text just folded onto the end of the block (from `start`): its
    // number, the block taken back where it was there already.
    quint32 keepText(size_t start);
    void growIndex();

    Array data_;
    quint64 known_ = 0; // the change count the texts are read at
    // While the texts are read in parts: the change count they began at.
    std::optional<quint64> readingSince_;
    // The different folded texts, each followed by a blank (which no word
    // holds); text t runs up to ends_[t]. Text 0 is empty: the text of a
    // place without one.
    FoldedUnits<char> bytes_;
    std::vector<quint32> ends_;
    // The texts kept apart (those beyond bytes and those read again): text
    // ends_.size() + k is apart_[k].
    std::vector<std::u16string> apart_;
    std::vector<quint32> textOf_; // by place
    // The texts by their hash, for finding one again while reading: slots
    // of text number + 1 (0: free), open addressing.
    std::vector<quint32> index_;
    std::vector<quint32> hashes_; // by text
    // While reading: the short texts met so far, folded, by a hash of
    // their bytes (two slots each, a later text taking the place of an
    // earlier one). Bookings repeat a few hundred texts, each in a block
    // of its own where typed or imported: a text met before takes its
    // number from one line of memory that stays in the cache, instead of
    // being added to the block and looked up there.
    static constexpr size_t kShortTextBytes = 56;
    struct alignas(64) ShortText {
        char bytes[kShortTextBytes]; // zeros after the text
        quint32 size;                // 0: a free slot
        quint32 text;
    };
    static_assert(sizeof(ShortText) == 64, "a slot fills one line of memory");
    std::vector<ShortText> shortTexts_;
    // A booking's text folded, and the two slots it is looked for in
    // (none: a text of no or more units, or one that does not fold into
    // bytes).
    struct ShortFold {
        ShortText *slots = nullptr;
        quint32 size = 0;
        alignas(16) char bytes[kShortTextBytes];
    };
    void foldShort(QStringView chars, ShortFold *fold);
    // The number of the text folded, from its slots or added to the block.
    quint32 takeShortText(const ShortFold &fold);
    // While reading: the short texts met so far as their units stand (not
    // folded), by a hash of them, two slots each as the folded ones. A
    // booking's text met before, in a block of its own or not, is found
    // without being folded and hashed again, which took near half the
    // work of reading it.
    static constexpr size_t kRawTextUnits = 28;
    struct alignas(64) RawText {
        char16_t units[kRawTextUnits];
        quint16 size; // 0: a free slot
        quint32 text;
    };
    static_assert(sizeof(RawText) == 64, "a slot fills one line of memory");
    std::vector<RawText> rawTexts_;
    // The text number of the units (0 < n <= kRawTextUnits) from their
    // slot, or found by their folded bytes and noted in the slot; none for
    // a text that does not fold into bytes.
    std::optional<quint32> rawText(QStringView chars, ShortFold *fold);
};

} // namespace orv
