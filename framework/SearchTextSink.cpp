#include "framework/SearchTextSink.h"

#include "framework/ListSearch.h"

#include <QChar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orv {

namespace {

// Folds the n units at `from` into bytes at `to`; false (with `to` partly
// written) as soon as a folded unit does not fit in one. Both foldings
// fold a unit of the first plane alike; a surrogate is beyond a byte
// anyway, and so left to appendFoldedText.
bool foldIntoBytes(const char16_t *from, size_t n, char *to)
{
    size_t i = 0;
#if defined(__SSE2__)
    // Eight ASCII units at a time, the bulk of a German firm's texts.
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    const __m128i beforeA = _mm_set1_epi16(short(u'A' - 1));
    const __m128i afterZ = _mm_set1_epi16(short(u'Z' + 1));
    const __m128i toLower = _mm_set1_epi16(short(u'a' - u'A'));
    for (; i + 8 <= n; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF)
            break;
        const __m128i upper = _mm_and_si128(_mm_cmpgt_epi16(v, beforeA), _mm_cmplt_epi16(v, afterZ));
        v = _mm_add_epi16(v, _mm_and_si128(upper, toLower));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(to + i), _mm_packus_epi16(v, v));
    }
#endif
    for (; i < n; ++i) {
        const char16_t f = foldedSearchUnit(from[i]);
        if (f > 0xFF)
            return false;
        to[i] = char(f);
    }
    return true;
}

} // namespace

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
            return;
        }
        bytesOut_.truncate(at);
        goWide();
    }
    char16_t *to = wideOut_.grow(n + 1);
    foldText(text, to, folding_);
    to[n] = u' ';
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
