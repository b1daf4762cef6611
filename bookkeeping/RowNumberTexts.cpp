#include "bookkeeping/RowNumberTexts.h"

#include "platform/HugePages.h"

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
    if (rows > ends_.capacity()) {
        ends_.reserve(rows);
        platform::adviseBlock(ends_.data(), ends_.capacity() * sizeof(quint32), false);
    }
    if (bytes > capacity_) {
        auto more = std::make_unique_for_overwrite<char[]>(bytes);
        // Huge pages where given: a million texts fault in a few pages.
        platform::adviseBlock(more.get(), bytes, false);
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

constexpr char kDigitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

// Writes the digits of `v`, two at a time, so that the last ends before `end`.
void digitsBefore(char *end, quint64 v)
{
    while (v >= 100) {
        const size_t pair = size_t(v % 100) * 2;
        v /= 100;
        *--end = kDigitPairs[pair + 1];
        *--end = kDigitPairs[pair];
    }
    if (v >= 10) {
        *--end = kDigitPairs[v * 2 + 1];
        *--end = kDigitPairs[v * 2];
    } else {
        *--end = char('0' + v);
    }
}

// The digit pair of `p` (< 100) as the two bytes of a number in memory
// order: the first digit in the low byte.
quint64 digitPairBits(quint64 p)
{
    quint16 pair;
    std::memcpy(&pair, kDigitPairs + p * 2, 2);
    return pair;
}

// Writes the `count` digits of `v` at `to`; the end of them. Below 10^8
// (nearly every booking number and amount) the eight digits are made in a
// register as four pairs that wait for none of each other, and the last
// `count` written with one write of eight bytes (up to seven bytes beyond
// the digits: the text written on overwrites them): a loop of a pair at a
// time waits for each division and mispredicts its end, which took most
// of the time a first number key spends on a million bookings.
char *digitsAt(char *to, quint64 v, int count)
{
    if (std::endian::native != std::endian::little || v >= 100000000) {
        digitsBefore(to + count, v);
        return to + count;
    }
    const quint64 high = v / 10000, low = v % 10000;
    const quint64 eight = digitPairBits(high / 100) | digitPairBits(high % 100) << 16 |
                          digitPairBits(low / 100) << 32 | digitPairBits(low % 100) << 48;
    const quint64 last = eight >> (8 * (8 - count)); // the leading zeros dropped
    std::memcpy(to, &last, 8);
    return to + count;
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
    at = digitsAt(at, n, digitCount(n));
    *at++ = ' ';
    if (amount < 0)
        *at++ = '-';
    at = digitsAt(at, a / 100, digitCount(a / 100));
    *at++ = ',';
    *at++ = char('0' + (a % 100) / 10);
    *at++ = char('0' + a % 10);
    return size_t(at - to);
}

namespace {

// Whether the text from `from` to `to` in `h` holds the
// word `w` of `m` bytes (0 < m), looked for place by place.
bool holdsAt(const char *h, size_t from, size_t to, const char *w, size_t m)
{
    for (size_t at = from; at + m <= to; ++at)
        if (h[at] == w[0] && std::memcmp(h + at + 1, w + 1, m - 1) == 0)
            return true;
    return false;
}

// markRowsHolding for a word of `m` bytes; `Short`: m <= 2, where a place
// whose first and last byte match holds the word.
template <bool Short>
void markRowsHoldingOf(const char *h, size_t n, const std::vector<quint32> &ends, const char *w, size_t m, char *out)
{
    const size_t rows = ends.size();
    size_t from = 0, r = 0;
#if defined(__SSE2__)
    // Row by row, sixteen places of a row at a time: most texts are
    // shorter, so a row takes one comparison without a branch for a short
    // word, and no row's match has to be looked up among the rows after.
    const __m128i first = _mm_set1_epi8(char(w[0]));
    const __m128i last = _mm_set1_epi8(char(w[m - 1]));
    for (; r < rows; ++r) {
        const size_t to = ends[r];
        // The last row whose every place can be loaded sixteen at a time.
        if (to + 16 > n)
            break;
        const size_t places = to - from >= m ? to - from - m + 1 : 0;
        bool holds = false;
        for (size_t off = 0; off < places && !holds; off += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + from + off));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(h + from + off + m - 1));
            unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            if (places - off < 16)
                mask &= (1u << (places - off)) - 1u;
            if constexpr (Short) {
                holds = mask != 0;
            } else {
                for (; mask && !holds; mask &= mask - 1)
                    holds = std::memcmp(h + from + off + size_t(std::countr_zero(mask)) + 1, w + 1, m - 2) == 0;
            }
        }
        out[r] = holds ? 1 : 0;
        from = to;
    }
#endif
    for (; r < rows; ++r) {
        const size_t to = ends[r];
        out[r] = holdsAt(h, from, to, w, m) ? 1 : 0;
        from = to;
    }
}

} // namespace

void markRowsHolding(std::string_view block, const std::vector<quint32> &ends, std::string_view word,
                     std::vector<char> *holds)
{
    const size_t m = word.size(), n = block.size();
    holds->assign(ends.size(), m == 0 ? 1 : 0);
    if (m == 0 || m > n)
        return;
    if (m <= 2)
        markRowsHoldingOf<true>(block.data(), n, ends, word.data(), m, holds->data());
    else
        markRowsHoldingOf<false>(block.data(), n, ends, word.data(), m, holds->data());
}

} // namespace orv
