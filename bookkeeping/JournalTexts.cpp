#include "bookkeeping/JournalTexts.h"

#include "bookkeeping/RowNumberTexts.h"
#include "core/record/RecordPass.h"
#include "core/record/Value.h"
#include "framework/SearchTextCache.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace orv {

namespace {

const QString kName = QStringLiteral("Name");

// Beyond these many changed dictionaries, or texts kept apart, all texts
// are read again: one run over them costs less than that many lookups.
constexpr size_t kMostChanged = 4096;
constexpr size_t kMostApart = 16384;

// The folded booking text of a booking into `bytes` (or `wide`); whether
// it went wide.
bool foldInto(const Dict &d, FoldedUnits<char> &bytes, FoldedUnits<char16_t> &wide, std::u16string *wideText)
{
    const Value *name = d ? d.entries().find(kName) : nullptr;
    if (!name || name->isNull())
        return false;
    SearchTextSink sink(TextFolding::PerUnit, bytes, wide);
    // Viewed where the booking holds it (a text); a number as its text.
    if (name->kind() == Value::Kind::String)
        sink.add(name->stringView());
    else
        sink.add(name->toString());
    if (!sink.wide())
        return false;
    wideText->assign(wide.data() + sink.offset(), sink.size());
    wide.clear();
    return true;
}

} // namespace

void JournalTexts::clear()
{
    data_ = Array();
    bytes_.clear();
    ends_.clear();
    apart_.clear();
}

size_t JournalTexts::memoryBytes() const
{
    size_t apart = 0;
    for (const Apart &a : apart_)
        apart += sizeof(Apart) + a.text.capacity() * sizeof(char16_t);
    return bytes_.capacity() + ends_.capacity() * sizeof(quint32) + apart;
}

void JournalTexts::update(const Array &data)
{
    if (!data.same(data_) || ends_.size() != size_t(data.count())) {
        data_ = data;
        build();
    } else if (known_ != recordMutationCount() && !refresh()) {
        build();
    }
    known_ = recordMutationCount();
}

bool JournalTexts::current(const Array &data) const
{
    return data.same(data_) && ends_.size() == size_t(data.count()) && known_ == recordMutationCount();
}

void JournalTexts::build()
{
    bytes_.clear();
    ends_.clear();
    apart_.clear();
    const QList<Value> &items = data_.items();
    const size_t n = size_t(items.size());
    ends_.reserve(n);
    // Most booking texts are short.
    bytes_.reserve(std::max<size_t>(n * 16, 64));
    FoldedUnits<char16_t> wide;
    std::u16string wideText;
    // The bookings asked of the memory ahead: a million of them lie all
    // over the heap.
    quint32 p = 0;
    for (const Dict &d : RecordPass(RecordSelection(data_))) {
        if (foldInto(d, bytes_, wide, &wideText))
            apart_.push_back({p, wideText});
        ends_.push_back(quint32(bytes_.size()));
        ++p;
    }
}

bool JournalTexts::refresh()
{
    std::vector<const void *> changed;
    const bool told = changedContainersSince(known_, [&changed](const void *identity) {
        if (changed.size() <= kMostChanged)
            changed.push_back(identity);
    });
    if (!told || changed.size() > kMostChanged)
        return false;
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    // The array itself changed: places may hold other dictionaries now.
    if (std::binary_search(changed.begin(), changed.end(), data_.identity()))
        return false;
    const QList<Value> &items = data_.items();
    for (qsizetype p = 0; p < items.size(); ++p) {
        const Value &v = items.at(p);
        if (v.kind() == Value::Kind::Dict &&
            std::binary_search(changed.begin(), changed.end(), v.dictRef().identity())) {
            readAgain(quint32(p));
            if (apart_.size() > kMostApart)
                return false;
        }
    }
    return true;
}

void JournalTexts::readAgain(quint32 place)
{
    // The old text blanked where it stands (no word holds a blank): the
    // block is this object's own.
    const quint32 from = place == 0 ? 0 : ends_[place - 1];
    std::memset(const_cast<char *>(bytes_.data()) + from, ' ', ends_[place] - from);
    const auto at = std::lower_bound(apart_.begin(), apart_.end(), place,
                                     [](const Apart &a, quint32 p) { return a.place < p; });
    FoldedUnits<char> bytes;
    FoldedUnits<char16_t> wide;
    std::u16string text;
    const Value &v = data_.items().at(qsizetype(place));
    if (v.kind() != Value::Kind::Dict || !foldInto(v.dictRef(), bytes, wide, &text))
        for (size_t i = 0; i < bytes.size(); ++i)
            text += char16_t(uchar(bytes.data()[i])); // each byte one unit, as folded
    if (at != apart_.end() && at->place == place)
        at->text = std::move(text);
    else
        apart_.insert(at, {place, std::move(text)});
}

void JournalTexts::holding(const std::u16string &word, std::vector<char> *holds) const
{
    // Bytes hold only a word whose every unit fits in one.
    std::string bytesWord;
    bool inBytes = true;
    for (const char16_t u : word) {
        inBytes = inBytes && u <= 0xFF;
        bytesWord += char(u);
    }
    if (inBytes)
        markRowsHolding(std::string_view(bytes_.data(), bytes_.size()), ends_, bytesWord, holds);
    else
        holds->assign(ends_.size(), 0);
    const FoldedWord folded(word);
    for (const Apart &a : apart_)
        if (folded.in(std::u16string_view(a.text)))
            (*holds)[a.place] = 1;
}

void JournalTexts::markHolding(const QStringList &words, std::vector<char> *holds) const
{
    bool first = true;
    std::vector<char> one;
    for (const QString &w : words) {
        if (w.isEmpty())
            continue;
        std::u16string folded(size_t(w.size()), u' ');
        foldText(w, folded.data(), TextFolding::PerUnit);
        holding(folded, first ? holds : &one);
        if (!first)
            for (size_t p = 0; p < one.size(); ++p)
                (*holds)[p] = char((*holds)[p] & one[p]);
        first = false;
    }
    if (first)
        holds->assign(ends_.size(), 1);
}

} // namespace orv
