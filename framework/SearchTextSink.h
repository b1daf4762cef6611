#pragma once
// Where a list hands the searched texts of one record to its cache of
// searched texts (SearchTextCache): each text is viewed where the record
// holds it and folded straight into the cache's blocks, in bytes while
// every folded unit of the record fits in one (most texts of a German firm
// do), else in UTF-16. A list's text function calls add() once per text,
// so that no text is copied and no callback runs per text on its way.

#include <QStringView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace orv {

// A growing block of folded units. Unlike a string it leaves the room it
// grows by unwritten until the folding writes it: a first search writes
// megabytes of texts a few units at a time.
template <typename Unit> class FoldedUnits {
public:
    const Unit *data() const { return data_.get(); }
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    void reserve(size_t n)
    {
        if (n <= capacity_)
            return;
        auto grown = std::make_unique_for_overwrite<Unit[]>(n);
        if (size_)
            std::memcpy(grown.get(), data_.get(), size_ * sizeof(Unit));
        data_ = std::move(grown);
        capacity_ = n;
    }
    // Room for n more units at the end, to be written by the caller.
    Unit *grow(size_t n)
    {
        if (capacity_ - size_ < n)
            reserve(std::max(2 * capacity_, size_ + n));
        Unit *at = data_.get() + size_;
        size_ += n;
        return at;
    }
    // Takes back the units from n on.
    void truncate(size_t n) { size_ = std::min(n, size_); }

private:
    std::unique_ptr<Unit[]> data_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// How a list compares a word with a text, ignoring case: per UTF-16 unit
// (containsSearchWord) or per code point (QString's case-insensitive search).
enum class TextFolding { PerUnit, PerCodePoint };

class SearchTextSink {
public:
    // Appends the texts of one record to `bytes`, or, once one of them holds
    // a folded unit beyond a byte, all of them to `wide`.
    SearchTextSink(TextFolding folding, FoldedUnits<char> &bytes, FoldedUnits<char16_t> &wide);
    SearchTextSink(const SearchTextSink &) = delete;
    SearchTextSink &operator=(const SearchTextSink &) = delete;

    // The text folded, followed by a blank: a search word never holds one,
    // so no word is found across two texts. A text that folds as the one
    // added just before it is left out: it holds no word the other does not
    // (the lines of a document often repeat one description).
    void add(QStringView text);
    // The same for a text given as its n bytes of UTF-8 (a text read where
    // it lies in an archive's bytes): folded from them straight into bytes
    // where it fits, as add() folds the text they hold.
    void addUtf8(const char *utf8, size_t n);

    // Where the record's folded texts stand.
    bool wide() const { return wide_; }
    size_t offset() const { return wide_ ? wideStart_ : bytesStart_; }
    size_t size() const { return (wide_ ? wideOut_.size() : bytesOut_.size()) - offset(); }

private:
    void goWide();
    // Takes back the text just written at `at` (n units and the blank) if
    // it repeats the one before it, else remembers it as that one.
    template <typename Unit> void dropRepeated(FoldedUnits<Unit> &out, size_t start, size_t at, size_t n);

    TextFolding folding_;
    FoldedUnits<char> &bytesOut_;
    FoldedUnits<char16_t> &wideOut_;
    size_t bytesStart_;
    size_t wideStart_;
    bool wide_ = false;
    // The text added last, from the record's start, and its units (none
    // yet: kNoText).
    static constexpr size_t kNoText = size_t(-1);
    size_t lastAt_ = 0;
    size_t lastSize_ = kNoText;
};

// Writes the text folded to `to`, as a list compares it: as many units as
// the text has.
void foldText(QStringView text, char16_t *to, TextFolding folding);

// The n units at `from` folded into n bytes at `to`, as add() writes them
// where they fit; false (with `to` partly written) as soon as a folded
// unit does not fit in a byte.
bool foldUnitsIntoBytes(const char16_t *from, size_t n, char *to);

// The n bytes of UTF-8 at `from` folded into bytes at `to` as the units of
// their text are folded there: the count of bytes written (at most n), or
// -1 (with `to` partly written) as soon as a folded unit does not fit in a
// byte or the bytes are no well-formed UTF-8.
qsizetype foldUtf8IntoBytes(const char *from, size_t n, char *to);

} // namespace orv
