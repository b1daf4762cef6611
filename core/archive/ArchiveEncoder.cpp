#include "core/archive/ArchiveEncoder.h"
#include "platform/HugePages.h"

#include "core/archive/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

namespace afmt = archiveformat;

// CBOR major types.
constexpr quint8 kUnsigned = 0, kNegative = 1, kByteString = 2, kTextString = 3, kArrayMajor = 4, kMapMajor = 5,
                 kTagMajor = 6;
constexpr char kFalse = char(0xF4), kTrue = char(0xF5), kNull = char(0xF6), kDouble64 = char(0xFB);

// Bytes of the shortest head for the argument v, as every CBOR writer
// (and Qt's) chooses it.
int headSize(quint64 v) { return v < 24 ? 1 : v <= 0xFF ? 2 : v <= 0xFFFF ? 3 : v <= 0xFFFFFFFFULL ? 5 : 9; }

char *putHead(char *p, quint8 major, quint64 v)
{
    const char m = char(major << 5);
    if (v < 24) {
        *p = char(m | char(v));
        return p + 1;
    }
    int extra;
    if (v <= 0xFF) {
        *p = char(m | 24);
        extra = 1;
    } else if (v <= 0xFFFF) {
        *p = char(m | 25);
        extra = 2;
    } else if (v <= 0xFFFFFFFFULL) {
        *p = char(m | 26);
        extra = 4;
    } else {
        *p = char(m | 27);
        extra = 8;
    }
    for (int i = extra; i > 0; --i) { // big-endian
        p[i] = char(v & 0xFF);
        v >>= 8;
    }
    return p + 1 + extra;
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// UTF-8 of n UTF-16 units into out (room for 3n bytes): the bytes written.
// A surrogate without its partner becomes '?', as QString::toUtf8 writes it.
qsizetype utf8Of(const char16_t *u, qsizetype n, char *out)
{
    char *p = out;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (isHighSurrogate(c) && i + 1 < n && isLowSurrogate(u[i + 1])) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(u[i + 1]) - 0xDC00);
            *p++ = char(0xF0 | (cp >> 18));
            *p++ = char(0x80 | ((cp >> 12) & 0x3F));
            *p++ = char(0x80 | ((cp >> 6) & 0x3F));
            *p++ = char(0x80 | (cp & 0x3F));
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            *p++ = '?';
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    return p - out;
}

// Narrows n UTF-16 units to bytes in one pass and tells whether all were
// ASCII (then the bytes are the text's UTF-8).
bool narrowAscii(const char16_t *u, qsizetype n, char *out)
{
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i) {
        any |= u[i];
        out[i] = char(u[i]);
    }
    return any < 0x80;
}

} // namespace

void ArchiveEncoder::grow(qsizetype n)
{
    // Doubling: a large archive is moved a few times at most (and the
    // allocator moves a large block by remapping its pages).
    const qsizetype size = std::max({at_ + n, 2 * cap_, qsizetype(256)});
    out_.resize(size);
    // The new room is written in turn: huge pages where given.
    platform::adviseBlock(out_.data() + cap_, size_t(size - cap_), false);
    base_ = out_.data();
    cap_ = size;
}

void ArchiveEncoder::head(quint8 major, quint64 v)
{
    reserve(9);
    at_ = putHead(base_ + at_, major, v) - base_;
}

void ArchiveEncoder::integer(qint64 i)
{
    if (i >= 0)
        head(kUnsigned, quint64(i));
    else
        head(kNegative, ~quint64(i)); // -1 - i
}

void ArchiveEncoder::floating(double d)
{
    reserve(9);
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    char *p = base_ + at_;
    *p = kDouble64;
    for (int i = 8; i > 0; --i) {
        p[i] = char(bits & 0xFF);
        bits >>= 8;
    }
    at_ += 9;
}

void ArchiveEncoder::text(QStringView s)
{
    const qsizetype n = s.size();
    const char16_t *u = s.utf16();
    // Most texts are ASCII: written at once behind their head.
    reserve(9 + n);
    const int asciiHead = headSize(quint64(n));
    if (narrowAscii(u, n, base_ + at_ + asciiHead)) {
        putHead(base_ + at_, kTextString, quint64(n));
        at_ += asciiHead + n;
        return;
    }
    // The UTF-8 length is known only once written: the bytes go behind
    // room for the longest head they could need and move up to their head.
    const qsizetype most = 3 * n;
    const int room = headSize(quint64(most));
    reserve(room + most);
    char *start = base_ + at_;
    const qsizetype length = utf8Of(u, n, start + room);
    const int used = headSize(quint64(length));
    putHead(start, kTextString, quint64(length));
    if (used != room)
        std::memmove(start + used, start + room, size_t(length));
    at_ += used + length;
}

void ArchiveEncoder::bytes(const QByteArray &b)
{
    head(kByteString, quint64(b.size()));
    reserve(b.size());
    if (!b.isEmpty())
        std::memcpy(base_ + at_, b.constData(), size_t(b.size()));
    at_ += b.size();
}

bool ArchiveEncoder::dict(const Dict &d, int depth)
{
    const DictEntries &entries = d.entries();
    qsizetype n = 0;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        n += it.value().kind() != Value::Kind::Object;
    head(kMapMajor, quint64(n));
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        if (it.value().kind() == Value::Kind::Object)
            continue; // live objects belong to this run only
        text(it.key());
        if (!value(it.value(), depth + 1))
            return false;
    }
    return true;
}

bool ArchiveEncoder::value(const Value &v, int depth)
{
    // The reader's depth count: a container's items lie one level down, the
    // attributes of an attributed text's runs two.
    if (checkDepth_ && depth > afmt::kMaxDepth)
        return false;
    switch (v.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Object:
        reserve(1);
        base_[at_++] = kNull;
        return true;
    case Value::Kind::Bool:
        reserve(1);
        base_[at_++] = v.toBool() ? kTrue : kFalse;
        return true;
    case Value::Kind::Int32:
        head(kTagMajor, afmt::kInt32);
        integer(v.toLongLong());
        return true;
    case Value::Kind::Int64: integer(v.toLongLong()); return true;
    case Value::Kind::Double: floating(v.toDouble()); return true;
    case Value::Kind::String: text(v.stringView()); return true;
    case Value::Kind::Date:
        head(kTagMajor, afmt::kEpochDate);
        floating(v.toDate().secs);
        return true;
    case Value::Kind::Color: {
        const Color c = v.toColor();
        head(kTagMajor, afmt::kColor);
        if (c.isSymbolic()) {
            text(c.name);
        } else {
            head(kArrayMajor, 4);
            floating(c.r);
            floating(c.g);
            floating(c.b);
            floating(c.a);
        }
        return true;
    }
    case Value::Kind::AttrString: {
        const AttrString a = v.toAttrString();
        head(kTagMajor, afmt::kAttrString);
        head(kArrayMajor, quint64(1 + 3 * a.runs.size()));
        text(a.text);
        for (const AttrRun &r : a.runs) {
            integer(qint64(r.start));
            integer(qint64(r.length));
            if (!dict(r.attributes.isNull() ? Dict::make() : r.attributes, depth + 1))
                return false;
        }
        return true;
    }
    case Value::Kind::Data: bytes(v.toData()); return true;
    case Value::Kind::Array: {
        const Array &a = v.arrayRef();
        // Items never built since they were read go back as they were read,
        // where their nesting is no deeper than where the reader checked it.
        if (const UndecodedItems *part = a.undecoded(); part && (!checkDepth_ || depth <= part->depth)) {
            reserve(qsizetype(part->size));
            std::memcpy(base_ + at_, part->at, part->size);
            at_ += qsizetype(part->size);
            return true;
        }
        const QList<Value> &items = a.items();
        head(kArrayMajor, quint64(items.size()));
        for (const Value &item : items)
            if (!value(item, depth + 1))
                return false;
        return true;
    }
    case Value::Kind::Dict: return dict(v.dictRef(), depth);
    case Value::Kind::IndexSet: {
        const IndexSet &s = v.indexSetRef();
        head(kTagMajor, afmt::kIndexSet);
        head(kArrayMajor, quint64(2 * s.ranges().size()));
        for (const IndexSet::Range &r : s.ranges()) {
            head(kUnsigned, r.first);
            head(kUnsigned, r.length);
        }
        return true;
    }
    }
    return true;
}

bool ArchiveEncoder::encode(const Value &root, bool checkDepth)
{
    const qsizetype start = out_.size();
    checkDepth_ = checkDepth;
    // The room the caller reserved is used before anything grows. It is
    // advised as grown room is: a save reserves a data file's whole archive
    // (as large as last time) in fresh memory, which it would otherwise
    // fault in page by page at every save.
    if (out_.capacity() > start) {
        out_.resize(out_.capacity());
        platform::adviseBlock(out_.data() + start, size_t(out_.size() - start), false);
    }
    base_ = out_.data();
    at_ = start;
    cap_ = out_.size();
    head(kTagMajor, afmt::kSelfDescribed);
    head(kTagMajor, afmt::kEnvelope);
    head(kArrayMajor, 2);
    integer(afmt::kFormatVersion);
    const bool ok = value(root, 0);
    out_.resize(ok ? at_ : start);
    return ok;
}

} // namespace orv
