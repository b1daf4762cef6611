#include "framework/SearchTextSink.h"

#include "framework/ListSearch.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {

#if defined(__SSE2__)
// Folds the ASCII units of `v` (eight, or the low four) to lower case and
// narrows them to bytes; false, with nothing written, when one of them is
// beyond ASCII.
template <int Units> bool foldAsciiUnits(__m128i v, char *to)
{
    const __m128i beyond = _mm_and_si128(v, _mm_set1_epi16(short(0xFF80)));
    const int all = Units == 8 ? 0xFFFF : 0xFF;
    if ((_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) & all) != all)
        return false;
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(v, _mm_set1_epi16(short(u'A' - 1))),
                                        _mm_cmplt_epi16(v, _mm_set1_epi16(short(u'Z' + 1))));
    v = _mm_add_epi16(v, _mm_and_si128(upper, _mm_set1_epi16(short(u'a' - u'A'))));
    const __m128i bytes = _mm_packus_epi16(v, v);
    if constexpr (Units == 8) {
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to), bytes);
    } else {
        const int four = _mm_cvtsi128_si32(bytes);
        std::memcpy(to, &four, 4);
    }
    return true;
}

bool foldAscii8(const char16_t *from, char *to)
{
    return foldAsciiUnits<8>(_mm_loadu_si128(reinterpret_cast<const __m128i *>(from)), to);
}

bool foldAscii4(const char16_t *from, char *to)
{
    return foldAsciiUnits<4>(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(from)), to);
}
#endif

// One unit folded as foldedSearchUnit folds it, those of Latin-1 (the
// umlauts and ß of German texts) from a table instead of a call each.
char16_t foldedUnitForBytes(char16_t c)
{
    static const std::array<char16_t, 256> latin1 = [] {
        std::array<char16_t, 256> folded{};
        for (size_t u = 0; u < folded.size(); ++u)
            folded[u] = foldedSearchUnit(char16_t(u));
        return folded;
    }();
    return c < latin1.size() ? latin1[c] : foldedSearchUnit(c);
}

// Folds the n units at `from` into bytes at `to`; false (with `to` partly
// written) as soon as a folded unit does not fit in one. Both foldings
// fold a unit of the first plane alike; a surrogate is beyond a byte
// anyway, and so left to foldText.
bool foldIntoBytes(const char16_t *from, size_t n, char *to)
{
    const auto foldOne = [from, to](size_t i) {
        const char16_t f = foldedUnitForBytes(from[i]);
        to[i] = char(f);
        return f <= 0xFF;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // ASCII units eight or four at a time, the bulk of a German firm's
    // texts; eight beyond ASCII (an umlaut among them) one by one, and on
    // by eight after them; the last ones of a text as the last eight (or
    // four) of it, folding some again rather than one by one.
    if (n >= 8) {
        while (i + 8 <= n) {
            if (foldAscii8(from + i, to + i)) {
                i += 8;
                continue;
            }
            for (const size_t end = i + 8; i < end; ++i)
                if (!foldOne(i))
                    return false;
        }
        if (i == n || foldAscii8(from + n - 8, to + n - 8))
            return true;
    } else if (n >= 4 && foldAscii4(from, to)) {
        i = 4;
        if (foldAscii4(from + n - 4, to + n - 4))
            return true;
    }
#endif
    for (; i < n; ++i)
        if (!foldOne(i))
            return false;
    return true;
}

// Eight ASCII bytes folded to lower case in one word: a byte from 'A' to
// 'Z' gets the bit of 0x20. Adding to a byte below 0x80 carries into no
// other byte.
quint64 foldAsciiWord(quint64 w)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    const quint64 fromA = w + kOnes * (0x80 - 'A');     // high bit: the byte is 'A' or beyond
    const quint64 beyondZ = w + kOnes * (0x80 - 'Z' - 1); // high bit: the byte is beyond 'Z'
    return w | ((fromA & ~beyondZ & (kOnes * 0x80)) >> 2);
}

bool asciiWord(const char *at, quint64 *w)
{
    std::memcpy(w, at, 8);
    return (*w & 0x8080808080808080ULL) == 0;
}

// The same for four bytes, in the low half of a word.
bool asciiHalfWord(const char *at, quint64 *w)
{
    quint32 h;
    std::memcpy(&h, at, 4);
    *w = h;
    return (h & 0x80808080U) == 0;
}

bool continuation(char c) { return (uchar(c) & 0xC0) == 0x80; }

} // namespace

qsizetype foldUtf8IntoBytes(const char *from, size_t n, char *to)
{
    size_t i = 0;
    size_t out = 0;
    while (i < n) {
        quint64 w;
        if (i + 8 <= n && asciiWord(from + i, &w)) {
            w = foldAsciiWord(w);
            std::memcpy(to + out, &w, 8);
            i += 8;
            out += 8;
            continue;
        }
        // The last ASCII bytes of a text of eight or more as its last
        // eight, folding some again rather than one by one: byte for byte
        // as they were written, as these eight are all ASCII.
        if (n >= 8 && i + 8 > n && asciiWord(from + n - 8, &w)) {
            w = foldAsciiWord(w);
            std::memcpy(to + out - (i - (n - 8)), &w, 8);
            return qsizetype(out + (n - i));
        }
        // A text of four to seven bytes as its first four and last four.
        if (n < 8 && n >= 4 && i == 0 && asciiHalfWord(from, &w)) {
            quint64 last;
            if (asciiHalfWord(from + n - 4, &last)) {
                w = foldAsciiWord(w);
                last = foldAsciiWord(last);
                std::memcpy(to, &w, 4);
                std::memcpy(to + n - 4, &last, 4);
                return qsizetype(n);
            }
        }
        const uchar c = uchar(from[i]);
        char16_t unit;
        if (c < 0x80) {
            to[out++] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            i += 1;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF && i + 1 < n && continuation(from[i + 1])) {
            unit = char16_t(((c & 0x1F) << 6) | (uchar(from[i + 1]) & 0x3F));
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF && i + 2 < n && continuation(from[i + 1]) && continuation(from[i + 2]) &&
                   (c != 0xE0 || uchar(from[i + 1]) >= 0xA0) && (c != 0xED || uchar(from[i + 1]) < 0xA0)) {
            // Of three bytes: a unit of the first plane that is no surrogate.
            unit = char16_t(((c & 0x0F) << 12) | ((uchar(from[i + 1]) & 0x3F) << 6) | (uchar(from[i + 2]) & 0x3F));
            i += 3;
        } else {
            return -1; // of four bytes (beyond a byte anyway), or not well-formed
        }
        const char16_t f = foldedUnitForBytes(unit);
        if (f > 0xFF)
            return -1;
        to[out++] = char(f);
    }
    return qsizetype(out);
}

bool foldUnitsIntoBytes(const char16_t *from, size_t n, char *to) { return foldIntoBytes(from, n, to); }

void foldText(QStringView text, char16_t *to, TextFolding folding)
{
    const qsizetype n = text.size();
    const char16_t *from = text.utf16();
    if (folding == TextFolding::PerUnit) {
        for (qsizetype i = 0; i < n; ++i)
            to[i] = foldedSearchUnit(from[i]);
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(from[i]) && i + 1 < n && QChar::isLowSurrogate(from[i + 1])) {
            // Simple case folding keeps a character in its plane (a pair
            // that would leave it stays as it is): the folded text is as
            // long as the text.
            const char32_t c = QChar::surrogateToUcs4(from[i], from[i + 1]);
            const char32_t folded = QChar::toCaseFolded(c);
            const char32_t f = QChar::requiresSurrogates(folded) ? folded : c;
            to[i] = QChar::highSurrogate(f);
            to[++i] = QChar::lowSurrogate(f);
        } else {
            to[i] = foldedSearchUnit(from[i]);
        }
    }
}

SearchTextSink::SearchTextSink(TextFolding folding, FoldedUnits<char> &bytes, FoldedUnits<char16_t> &wide)
    : folding_(folding), bytesOut_(bytes), wideOut_(wide), bytesStart_(bytes.size()), wideStart_(wide.size())
{}

void SearchTextSink::add(QStringView text)
{
    const size_t n = size_t(text.size());
    if (!wide_) {
        const size_t at = bytesOut_.size();
        char *to = bytesOut_.grow(n + 1);
        if (foldIntoBytes(text.utf16(), n, to)) {
            to[n] = ' ';
            dropRepeated(bytesOut_, bytesStart_, at, n);
            return;
        }
        bytesOut_.truncate(at);
        goWide();
    }
    const size_t at = wideOut_.size();
    char16_t *to = wideOut_.grow(n + 1);
    foldText(text, to, folding_);
    to[n] = u' ';
    dropRepeated(wideOut_, wideStart_, at, n);
}

void SearchTextSink::addUtf8(const char *utf8, size_t n)
{
    if (!wide_) {
        const size_t at = bytesOut_.size();
        char *to = bytesOut_.grow(n + 1);
        if (const qsizetype m = foldUtf8IntoBytes(utf8, n, to); m >= 0) {
            to[m] = ' ';
            bytesOut_.truncate(at + size_t(m) + 1);
            dropRepeated(bytesOut_, bytesStart_, at, size_t(m));
            return;
        }
        bytesOut_.truncate(at);
    }
    // Beyond a byte: the text made, as rarely as a German firm's texts leave Latin-1.
    add(QString::fromUtf8(utf8, qsizetype(n)));
}

template <typename Unit> void SearchTextSink::dropRepeated(FoldedUnits<Unit> &out, size_t start, size_t at, size_t n)
{
    // Only the one before: a comparison of a few units per text, where a
    // look at all of a long document's texts would cost more than it saves.
    if (n == lastSize_ && std::memcmp(out.data() + start + lastAt_, out.data() + at, n * sizeof(Unit)) == 0) {
        out.truncate(at);
        return;
    }
    lastAt_ = at - start;
    lastSize_ = n;
}

void SearchTextSink::goWide()
{
    // The record's texts so far move over, so that they stay in one piece.
    const size_t n = bytesOut_.size() - bytesStart_;
    const char *from = bytesOut_.data() + bytesStart_;
    char16_t *to = wideOut_.grow(n);
    for (size_t i = 0; i < n; ++i)
        to[i] = char16_t(uchar(from[i]));
    bytesOut_.truncate(bytesStart_);
    wide_ = true;
}

} // namespace orv
