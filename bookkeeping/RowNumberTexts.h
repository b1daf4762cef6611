#pragma once
// The number texts of a journal's bookings ("4711 -1234,50": booking number
// and gross amount) in one block, kept while the bookings stay as they are:
// a number searched is looked for in one run over the block instead of
// booking by booking. A text replaced (a booking changed) is blanked in the
// block and kept apart. BuchungListFilter keeps one.

#include <QtGlobal>

#include <string>
#include <string_view>
#include <vector>

namespace orv {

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
    std::string texts_;
    std::vector<quint32> ends_; // row r's text ends at ends_[r]
    std::vector<Apart> apart_; // by row, ascending
};

} // namespace orv
