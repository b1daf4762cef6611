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
    texts_.reset();
    size_ = capacity_ = 0;
    ends_.clear();
    apart_.clear();
}

void RowNumberTexts::reserve(size_t rows, size_t bytes)
{
    ends_.reserve(rows);
    if (bytes > capacity_) {
        auto more = std::make_unique_for_overwrite<char[]>(bytes);
        if (size_ > 0)
            std::memcpy(more.get(), texts_.get(), size_);
        texts_ = std::move(more);
        capacity_ = bytes;
    }
}

char *RowNumberTexts::roomFor(size_t more)
{
    if (capacity_ - size_ < more)
        reserve(ends_.size(), std::max(capacity_ * 2, size_ + more + 4096));
    return texts_.get() + size_;
}

void RowNumberTexts::append(std::string_view text)
{
    if (!text.empty())
        std::memcpy(roomFor(text.size()), text.data(), text.size());
    size_ += text.size();
    ends_.push_back(quint32(size_));
}

void RowNumberTexts::appendNumberText(qint64 number, qint64 amount)
{
    size_ += writeNumberText(roomFor(kNumberTextMost), number, amount);
    ends_.push_back(quint32(size_));
}

namespace {

bool rowNumberTextBefore(const RowNumberTexts::Apart &a, size_t row) { return a.row < row; }

} // namespace

void RowNumberTexts::replace(size_t row, std::string_view text)
{
    // Blanks hold no number word.
    const quint32 from = row == 0 ? 0 : ends_[row - 1];
    std::fill(texts_.get() + from, texts_.get() + ends_[row], ' ');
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
    return block().substr(from, ends_[row] - from);
}

void RowNumberTexts::markRowsHolding(std::string_view word, std::vector<char> *holds) const
{
    orv::markRowsHolding(block(), ends_, word, holds);
    if (!word.empty())
        for (const Apart &a : apart_)
            (*holds)[a.row] = a.text.find(word) != std::string::npos ? 1 : 0;
}

namespace {

// The decimal digits of `v`.
int digitCount(quint64 v)
{
    int n = 1;
    for (; v >= 10000; v /= 10000)
        n += 4;
    return n + (v >= 10) + (v >= 100) + (v >= 1000);
}

// Writes the digits of `v`, two at a time, so that the last ends before `end`.
void digitsBefore(char *end, quint64 v)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    while (v >= 100) {
        const size_t pair = size_t(v % 100) * 2;
        v /= 100;
        *--end = kPairs[pair + 1];
        *--end = kPairs[pair];
    }
    if (v >= 10) {
        *--end = kPairs[v * 2 + 1];
        *--end = kPairs[v * 2];
    } else {
        *--end = char('0' + v);
    }
}

quint64 magnitudeOf(qint64 v) { return v < 0 ? quint64(0) - quint64(v) : quint64(v); }

} // namespace

size_t writeNumberText(char *to, qint64 number, qint64 amount)
{
    // The sizes first, then every digit straight into its place.
    const quint64 n = magnitudeOf(number);
    const quint64 a = magnitudeOf(amount);
    char *at = to;
    if (number < 0)
        *at++ = '-';
    at += digitCount(n);
    digitsBefore(at, n);
    *at++ = ' ';
    if (amount < 0)
        *at++ = '-';
    at += digitCount(a / 100);
    digitsBefore(at, a / 100);
    *at++ = ',';
    *at++ = char('0' + (a % 100) / 10);
    *at++ = char('0' + a % 10);
    return size_t(at - to);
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
            // The places left in the row just found are not looked at.
            if (next > i)
                mask &= next - i >= 16 ? 0u : ~((1u << (next - i)) - 1u);
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (h[i] == w[0] && h[i + m - 1] == w[m - 1])
            found(i);
}

} // namespace orv
