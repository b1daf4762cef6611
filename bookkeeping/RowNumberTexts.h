#pragma once
// The number texts of a journal's bookings ("4711 -1234,50": booking number
// and gross amount) in one block, kept while the bookings stay as they are:
// a number searched is looked for in one run over the block instead of
// booking by booking. A text replaced (a booking changed) is blanked in the
// block and kept apart. BuchungListFilter keeps one.

#include <QtGlobal>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The room writeNumberText needs at `to`: the longest text and a few bytes
// beyond a short one's end that it may write over.
inline constexpr size_t kNumberTextMost = 48;
// Writes a booking's number and gross amount as the search reads them,
// "4711 -1234,50" (no grouping, two decimals), at `to`; the bytes written.
// The blank between them never stands in a search word, so a word is found
// in one of the two or not at all.
size_t writeNumberText(char *to, qint64 number, qint64 amount);

// Per row of a block of texts (row r's text ends at ends[r]), whether its
// own text holds `word` (never a word that only runs from one row's text
// into the next one's).
void markRowsHolding(std::string_view block, const std::vector<quint32> &ends, std::string_view word,
                     std::vector<char> *holds);

class RowNumberTexts {
public:
    void clear();
    // Room for `rows` texts of `bytes` in all, made at once.
    void reserve(size_t rows, size_t bytes);
    void append(std::string_view text);
    // Appends the number text of a booking, written in place.
    void appendNumberText(qint64 number, qint64 amount);
    // Row `row` has `text` from now on.
    void replace(size_t row, std::string_view text);
    size_t rows() const { return ends_.size(); }
    // The rows whose text was replaced.
    size_t apartCount() const { return apart_.size(); }
    std::string_view text(size_t row) const;
    // Per row, whether its own text holds `word` (never a word that only
    // runs from one row's text into the next one's).
    void markRowsHolding(std::string_view word, std::vector<char> *holds) const;

    struct Apart {
        size_t row;
        std::string text;
    };

private:
    // Room for `more` bytes behind the texts.
    char *roomFor(size_t more);
    std::string_view block() const { return std::string_view(texts_.get(), size_); }

    // The texts one after the other, size_ bytes of the room of capacity_
    // (not made with zeros: a million texts are written at once).
    std::unique_ptr<char[]> texts_;
    size_t size_ = 0;
    size_t capacity_ = 0;
    std::vector<quint32> ends_; // row r's text ends at ends_[r]
    std::vector<Apart> apart_; // by row, ascending
};

} // namespace orv
