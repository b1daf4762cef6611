#include "bookkeeping/RowNumberTexts.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

void RowNumberTexts::clear()
{
    texts_.clear();
    ends_.clear();
    apart_.clear();
}

void RowNumberTexts::reserve(size_t rows, size_t bytes)
{
    ends_.reserve(rows);
    texts_.reserve(bytes);
}

void RowNumberTexts::append(std::string_view text)
{
    texts_.append(text);
    ends_.push_back(quint32(texts_.size()));
}

namespace {

bool rowNumberTextBefore(const RowNumberTexts::Apart &a, size_t row) { return a.row < row; }

} // namespace

void RowNumberTexts::replace(size_t row, std::string_view text)
{
    // Blanks hold no number word.
    const quint32 from = row == 0 ? 0 : ends_[row - 1];
    std::fill(texts_.begin() + from, texts_.begin() + ends_[row], ' ');
    const auto at = std::lower_bound(apart_.begin(), apart_.end(), row, rowNumberTextBefore);
    if (at != apart_.end() && at->row == row)
        at->text = std::string(text);
    else
        apart_.insert(at, {row, std::string(text)});
}

std::string_view RowNumberTexts::text(size_t row) const
{
    const auto at = std::lower_bound(apart_.begin(), apart_.end(), row, rowNumberTextBefore);
    if (at != apart_.end() && at->row == row)
        return at->text;
    const quint32 from = row == 0 ? 0 : ends_[row - 1];
    return std::string_view(texts_).substr(from, ends_[row] - from);
}

void RowNumberTexts::markRowsHolding(std::string_view word, std::vector<char> *holds) const
{
    orv::markRowsHolding(texts_, ends_, word, holds);
    if (!word.empty())
        for (const Apart &a : apart_)
            (*holds)[a.row] = a.text.find(word) != std::string::npos ? 1 : 0;
}

void markRowsHolding(std::string_view block, const std::vector<quint32> &ends, std::string_view word,
                     std::vector<char> *holds)
{
    const size_t m = word.size(), n = block.size();
    holds->assign(ends.size(), m == 0 ? 1 : 0);
    if (m == 0 || m > n)
        return;
    const char *h = block.data();
    const char *w = word.data();
    size_t row = 0;
    // Places before `next` lie in rows already found to hold the word.
    size_t next = 0;
    // The word starts at `at` with its first and last byte: the rest is
    // compared, and the row holds it when it ends inside that row's text.
    const auto found = [&](size_t at) {
        if (at < next)
            return;
        // Compared in place: most words are short, and a call per place
        // found would cost more than the comparison.
        for (size_t k = 1; k + 1 < m; ++k)
            if (h[at + k] != w[k])
                return;
        while (ends[row] <= at)
            ++row;
        if (at + m <= ends[row]) {
            (*holds)[row] = 1;
            next = ends[row];
        }
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time, as FoldedWord does with folded texts.
    const __m128i first = _mm_set1_epi8(char(w[0]));
    const __m128i last = _mm_set1_epi8(char(w[m - 1]));
    for (; i + m + 15 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            found(i + size_t(std::countr_zero(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (h[i] == w[0] && h[i + m - 1] == w[m - 1])
            found(i);
}

} // namespace orv
