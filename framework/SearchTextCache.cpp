#include "framework/SearchTextCache.h"

#include "core/record/Value.h"
#include "framework/ListSearch.h"

#include <string_view>

namespace orv {

namespace {

bool contains(std::u16string_view text, const std::u16string &word)
{
    return text.find(word) != std::u16string_view::npos;
}

// Appends the folded text to `out`.
void appendFolded(std::u16string &out, QStringView text, TextFolding folding)
{
    // Simple case folding keeps a character in its plane (a pair that would
    // leave it stays as it is), so the folded text is as long as the text.
    const qsizetype n = text.size();
    const size_t at = out.size();
    out.resize(at + size_t(n));
    char16_t *to = out.data() + at;
    const char16_t *from = text.utf16();
    if (folding == TextFolding::PerUnit) {
        for (qsizetype i = 0; i < n; ++i)
            to[i] = foldedSearchUnit(from[i]);
        return;
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (QChar::isHighSurrogate(from[i]) && i + 1 < n && QChar::isLowSurrogate(from[i + 1])) {
            const char32_t c = QChar::surrogateToUcs4(from[i], from[i + 1]);
            const char32_t folded = QChar::toCaseFolded(c);
            const char32_t f = QChar::requiresSurrogates(folded) ? folded : c;
            to[i] = QChar::highSurrogate(f);
            to[++i] = QChar::lowSurrogate(f);
        } else {
            to[i] = QChar::toCaseFolded(from[i]);
        }
    }
}

} // namespace

void SearchTextCache::begin(const Array &data, const SearchTexts &texts, const QStringList &words)
{
    if (!valid_ || stamp_ != recordMutationCount() || !data.same(data_) || texts.kind != texts_.kind ||
        texts.folding != texts_.folding)
        clear();
    data_ = data;
    texts_ = texts;
    words_.clear();
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        std::u16string folded;
        appendFolded(folded, w, texts.folding);
        words_ << folded;
    }
    passStamp_ = recordMutationCount();
}

SearchTextCache::Span SearchTextCache::textOf(const Dict &record)
{
    // The entries' address is the record's identity; while no record
    // changed, none was freed, so no address was taken over by another.
    const void *key = &record.entries();
    const auto it = spans_.constFind(key);
    if (it != spans_.cend())
        return it.value();
    // The texts are joined with blanks: a search word never holds one, so
    // no word is found across two texts.
    const qsizetype offset = qsizetype(pool_.size());
    texts_.forEachText(record, [this](const QString &t) {
        appendFolded(pool_, t, texts_.folding);
        pool_ += u' ';
    });
    const Span span{offset, qsizetype(pool_.size()) - offset};
    spans_.insert(key, span);
    return span;
}

bool SearchTextCache::matches(const Dict &record)
{
    if (words_.isEmpty())
        return true;
    const Span span = textOf(record);
    const std::u16string_view text(pool_.data() + span.offset, size_t(span.size));
    for (const std::u16string &w : words_)
        if (!contains(text, w))
            return false;
    return true;
}

void SearchTextCache::end()
{
    if (recordMutationCount() == passStamp_)
        settle();
    else
        clear();
}

void SearchTextCache::settle()
{
    stamp_ = recordMutationCount();
    valid_ = true;
}

void SearchTextCache::clear()
{
    pool_.clear();
    spans_.clear();
    valid_ = false;
}

} // namespace orv
