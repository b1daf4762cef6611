#include "core/archive/Archive.h"

#include "core/archive/ArchiveEncoder.h"
#include "core/archive/ArchiveFormat.h"
#include "core/archive/KeyedArchive.h"
#include "platform/HugePages.h"

#include <QCborStreamReader>
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

namespace {

// ---------------- reading ----------------

// A strict reader: only our value kinds, bounded nesting, no allocation
// sized by a count that the input claims.
class Decoder {
public:
    explicit Decoder(const QByteArray &bytes) : r_(bytes), total_(bytes.size()) {}

    std::optional<Value> run(QString *error, qint64 total)
    {
        std::optional<Value> root = readEnvelope();
        if (root && r_.currentOffset() != total)
            fail(QStringLiteral("Daten nach dem Ende des Archivs"));
        if (!error_.isEmpty() || r_.lastError() != QCborError::NoError) {
            if (error)
                *error = error_.isEmpty() ? r_.lastError().toString() : error_;
            return std::nullopt;
        }
        return root;
    }

private:
    mutable QCborStreamReader r_;
    qint64 total_;
    QString error_;
    // Short texts are read into a buffer on the stack and their UTF-8 bytes
    // looked up first: a key or a repeated text costs no allocation.
    static constexpr qsizetype kShortText = 64;
    // The UTF-8 bytes as a key of the tables below.
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view b) const { return qHash(QByteArrayView(b.data(), qsizetype(b.size()))); }
    };
    // Every record repeats the same keys: each is the dictionaries' one
    // shared text of it (DictEntries::internedKey), found by its bytes.
    std::unordered_map<std::string, const QString *, BytesHash, std::equal_to<>> keys_;
    // Many records repeat short texts as values too (a country, a
    // salutation, an article's name in every document line): the last text
    // of each hash slot is shared by the next equal one. Bounded, unlike the
    // keys: a text read once costs a slot, never a growing table.
    // Only archives of many records pay for the table.
    static constexpr size_t kTextSlots = 4096;
    static constexpr qint64 kSharingArchive = 256 * 1024;
    struct TextSlot {
        std::string utf8;
        QString text;
    };
    std::vector<TextSlot> texts_;

    // The text of UTF-8 bytes read from the archive, or a failure.
    std::optional<QString> fromUtf8(std::string_view bytes)
    {
        if (!QByteArrayView(bytes.data(), qsizetype(bytes.size())).isValidUtf8()) {
            fail(QStringLiteral("Text beschädigt"));
            return std::nullopt;
        }
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    QString sharedText(std::string_view bytes)
    {
        if (bytes.empty())
            return QString();
        if (total_ < kSharingArchive)
            return fromUtf8(bytes).value_or(QString());
        if (texts_.empty())
            texts_.resize(kTextSlots);
        TextSlot &slot = texts_[BytesHash()(bytes) & (kTextSlots - 1)];
        if (slot.utf8 == bytes)
            return slot.text;
        std::optional<QString> text = fromUtf8(bytes);
        if (!text)
            return QString();
        slot.utf8.assign(bytes);
        slot.text = *text;
        return std::move(*text);
    }

    // The text at hand read into `buffer` when it is one chunk of at most
    // kShortText bytes: its length in bytes; -1 with nothing read for any
    // other text, and after a failure.
    qsizetype readShortText(char (&buffer)[kShortText])
    {
        if (!r_.isString()) {
            fail(QStringLiteral("Text erwartet"));
            return -1;
        }
        if (!r_.isLengthKnown() || r_.length() > quint64(kShortText))
            return -1;
        qsizetype length = 0;
        auto chunk = r_.readStringChunk(buffer, kShortText);
        while (chunk.status == QCborStreamReader::Ok) {
            length += chunk.data;
            chunk = r_.readStringChunk(buffer + length, kShortText - length);
        }
        if (chunk.status == QCborStreamReader::Error) {
            fail(QStringLiteral("Text beschädigt"));
            return -1;
        }
        return length;
    }

    // A key of a dictionary: the interned text of its bytes.
    const QString *readKey()
    {
        char buffer[kShortText];
        const qsizetype length = readShortText(buffer);
        if (!ok())
            return nullptr;
        std::string bytes;
        if (length >= 0) {
            const std::string_view shortBytes(buffer, size_t(length));
            if (const auto it = keys_.find(shortBytes); it != keys_.end())
                return it->second;
            bytes.assign(shortBytes);
        } else {
            const std::optional<QString> text = readText();
            if (!text)
                return nullptr;
            bytes = text->toStdString();
            if (const auto it = keys_.find(bytes); it != keys_.end())
                return it->second;
        }
        const std::optional<QString> text = fromUtf8(bytes);
        if (!text)
            return nullptr;
        return keys_.emplace(std::move(bytes), DictEntries::internedKey(*text)).first->second;
    }

    void fail(const QString &msg)
    {
        if (error_.isEmpty())
            error_ = msg;
    }
    bool ok() const { return error_.isEmpty() && r_.lastError() == QCborError::NoError; }

    bool expectTag(quint64 tag)
    {
        if (!r_.isTag() || quint64(r_.toTag()) != tag) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return false;
        }
        return r_.next();
    }

    std::optional<Value> readEnvelope()
    {
        if (!expectTag(archiveformat::kSelfDescribed) || !expectTag(archiveformat::kEnvelope))
            return std::nullopt;
        if (!r_.isArray() || !r_.isLengthKnown() || r_.length() != 2 || !r_.enterContainer()) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return std::nullopt;
        }
        const std::optional<qint64> version = readInteger();
        if (!version)
            return std::nullopt;
        if (*version != archiveformat::kFormatVersion) {
            fail(QStringLiteral("Archivversion %1 wird nicht unterstützt").arg(*version));
            return std::nullopt;
        }
        Value root = readValue(0);
        if (!ok())
            return std::nullopt;
        if (r_.hasNext()) {
            fail(QStringLiteral("Kein gültiges Archiv"));
            return std::nullopt;
        }
        r_.leaveContainer();
        return ok() ? std::optional<Value>(root) : std::nullopt;
    }

    std::optional<qint64> readInteger()
    {
        if (r_.isUnsignedInteger()) {
            const quint64 u = r_.toUnsignedInteger();
            r_.next();
            if (u > quint64(std::numeric_limits<qint64>::max())) {
                fail(QStringLiteral("Zahl zu groß"));
                return std::nullopt;
            }
            return qint64(u);
        }
        if (r_.isNegativeInteger()) {
            const quint64 n = quint64(r_.toNegativeInteger()); // the value is -n
            r_.next();
            if (n > quint64(std::numeric_limits<qint64>::max()) + 1) {
                fail(QStringLiteral("Zahl zu groß"));
                return std::nullopt;
            }
            return qint64(0 - n);
        }
        fail(QStringLiteral("Ganze Zahl erwartet"));
        return std::nullopt;
    }

    std::optional<quint64> readUnsigned()
    {
        if (!r_.isUnsignedInteger()) {
            fail(QStringLiteral("Ganze Zahl erwartet"));
            return std::nullopt;
        }
        const quint64 u = r_.toUnsignedInteger();
        r_.next();
        return u;
    }

    std::optional<double> readFloat()
    {
        double d = 0;
        if (r_.isDouble())
            d = r_.toDouble();
        else if (r_.isFloat())
            d = double(r_.toFloat());
        else if (r_.isFloat16())
            d = double(float(r_.toFloat16()));
        else {
            fail(QStringLiteral("Kommazahl erwartet"));
            return std::nullopt;
        }
        r_.next();
        return d;
    }

    std::optional<QString> readText()
    {
        if (!r_.isString()) {
            fail(QStringLiteral("Text erwartet"));
            return std::nullopt;
        }
        QString out;
        auto chunk = r_.readString();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = r_.readString();
        }
        if (chunk.status == QCborStreamReader::Error) {
            fail(QStringLiteral("Text beschädigt"));
            return std::nullopt;
        }
        return out;
    }

    std::optional<QByteArray> readBytes()
    {
        QByteArray out;
        auto chunk = r_.readByteArray();
        while (chunk.status == QCborStreamReader::Ok) {
            out += chunk.data;
            chunk = r_.readByteArray();
        }
        if (chunk.status == QCborStreamReader::Error) {
            fail(QStringLiteral("Daten beschädigt"));
            return std::nullopt;
        }
        return out;
    }

    bool enter(bool wantArray)
    {
        if ((wantArray && !r_.isArray()) || (!wantArray && !r_.isMap())) {
            fail(wantArray ? QStringLiteral("Liste erwartet") : QStringLiteral("Dictionary erwartet"));
            return false;
        }
        return r_.enterContainer();
    }

    // The number of items of the container at hand, for a reserve: never
    // more than the bytes left could hold (each item takes at least
    // `minBytes`), so a damaged count allocates nothing out of proportion.
    qsizetype itemsAhead(qint64 minBytes) const
    {
        if (!r_.isLengthKnown())
            return 0;
        const quint64 left = quint64(std::max<qint64>(total_ - r_.currentOffset(), 0)) / quint64(minBytes);
        return qsizetype(std::min<quint64>(r_.length(), left));
    }

    bool leave()
    {
        if (!ok())
            return false;
        return r_.leaveContainer();
    }

    Dict readDict(int depth)
    {
        // The records of a data file fill the heap: what it grew by is asked
        // for at once, as huge pages where given.
        platform::adviseHeapGrowth();
        Dict d = Dict::make(r_.isMap() ? itemsAhead(2) : 0);
        if (!enter(false))
            return d;
        while (ok() && r_.hasNext()) {
            const QString *key = readKey();
            if (!key)
                break;
            Value v = readValue(depth + 1);
            if (!ok())
                break;
            if (!v.isNull())
                d.insertInterned(key, std::move(v));
        }
        leave();
        return d;
    }

    Value readTagged(int depth)
    {
        const quint64 tag = quint64(r_.toTag());
        r_.next();
        switch (tag) {
        case archiveformat::kInt32: {
            const std::optional<qint64> i = readInteger();
            if (i && (*i < std::numeric_limits<qint32>::min() || *i > std::numeric_limits<qint32>::max()))
                fail(QStringLiteral("32-Bit-Zahl außerhalb des Bereichs"));
            return ok() && i ? Value(qint32(*i)) : Value();
        }
        case archiveformat::kEpochDate: {
            const std::optional<double> d = readFloat();
            return d ? Value(Date{*d}) : Value();
        }
        case archiveformat::kColor: {
            if (r_.isString()) {
                const std::optional<QString> name = readText();
                if (name && name->isEmpty())
                    fail(QStringLiteral("Farbe ohne Namen"));
                return ok() && name ? Value(Color::named(*name)) : Value();
            }
            if (!r_.isLengthKnown() || r_.length() != 4 || !enter(true)) {
                fail(QStringLiteral("Farbe beschädigt"));
                return Value();
            }
            double c[4] = {};
            for (double &x : c) {
                const std::optional<double> d = readFloat();
                if (!d)
                    return Value();
                x = *d;
            }
            if (!leave())
                return Value();
            return Value(Color::rgba(c[0], c[1], c[2], c[3]));
        }
        case archiveformat::kAttrString: {
            if (!enter(true))
                return Value();
            AttrString a;
            const std::optional<QString> text = readText();
            if (!text)
                return Value();
            a.text = *text;
            while (ok() && r_.hasNext()) {
                const std::optional<qint64> start = readInteger();
                const std::optional<qint64> length = start ? readInteger() : std::nullopt;
                if (!start || !length)
                    return Value();
                if (*start < 0 || *length < 0 || *start > a.text.size() || *length > a.text.size() - *start) {
                    fail(QStringLiteral("Textattribute außerhalb des Textes"));
                    return Value();
                }
                Dict attrs = readDict(depth + 1);
                a.runs.append(AttrRun{qsizetype(*start), qsizetype(*length), attrs});
            }
            return leave() ? Value(a) : Value();
        }
        case archiveformat::kIndexSet: {
            if (!enter(true))
                return Value();
            IndexSet s = IndexSet::make();
            while (ok() && r_.hasNext()) {
                const std::optional<quint64> first = readUnsigned();
                const std::optional<quint64> length = first ? readUnsigned() : std::nullopt;
                if (!first || !length)
                    return Value();
                if (*length == 0 || *first + *length < *first) {
                    fail(QStringLiteral("Indexmenge beschädigt"));
                    return Value();
                }
                s.addRange(*first, *length);
            }
            return leave() ? Value(s) : Value();
        }
        default: fail(QStringLiteral("Unbekannte Markierung %1 im Archiv").arg(tag)); return Value();
        }
    }

    Value readValue(int depth)
    {
        if (depth > archiveformat::kMaxDepth) {
            fail(QStringLiteral("Archiv zu tief verschachtelt"));
            return Value();
        }
        switch (r_.type()) {
        case QCborStreamReader::UnsignedInteger:
        case QCborStreamReader::NegativeInteger: {
            const std::optional<qint64> i = readInteger();
            return i ? Value(*i) : Value();
        }
        case QCborStreamReader::ByteArray: {
            const std::optional<QByteArray> b = readBytes();
            return b ? Value(*b) : Value();
        }
        case QCborStreamReader::String: {
            char buffer[kShortText];
            const qsizetype length = readShortText(buffer);
            if (!ok())
                return Value();
            if (length >= 0) {
                const QString text = sharedText(std::string_view(buffer, size_t(length)));
                return ok() ? Value(text) : Value();
            }
            std::optional<QString> s = readText();
            return s ? Value(*s) : Value();
        }
        case QCborStreamReader::Array: {
            Array a = Array::make();
            a.reserve(itemsAhead(1));
            if (!enter(true))
                return Value();
            while (ok() && r_.hasNext())
                a.append(readValue(depth + 1));
            return leave() ? Value(a) : Value();
        }
        case QCborStreamReader::Map: {
            Dict d = readDict(depth);
            return ok() ? Value(d) : Value();
        }
        case QCborStreamReader::Tag: return readTagged(depth);
        case QCborStreamReader::SimpleType:
            if (r_.isTrue() || r_.isFalse()) {
                const bool b = r_.isTrue();
                r_.next();
                return Value(b);
            }
            if (r_.isNull()) {
                r_.next();
                return Value();
            }
            fail(QStringLiteral("Unbekannter Wert im Archiv"));
            return Value();
        case QCborStreamReader::Float16:
        case QCborStreamReader::Float:
        case QCborStreamReader::Double: {
            const std::optional<double> d = readFloat();
            return d ? Value(*d) : Value();
        }
        case QCborStreamReader::Invalid:
            fail(r_.lastError() == QCborError::NoError ? QStringLiteral("Archiv unvollständig")
                                                       : r_.lastError().toString());
            return Value();
        default: fail(QStringLiteral("Unbekannter Wert im Archiv")); return Value();
        }
    }
};

} // namespace

QByteArray encodeArchive(const Value &root)
{
    QByteArray out;
    ArchiveEncoder(out).encode(root, false);
    return out;
}

std::optional<Value> decodeArchive(const QByteArray &bytes, QString *error)
{
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("Leeres Archiv");
        return std::nullopt;
    }
    return Decoder(bytes).run(error, bytes.size());
}

qint64 archivedLength(const Value &root)
{
    // A value that cannot be archived (too deep, or holding itself) is
    // reported instead of being walked without end.
    const std::optional<QByteArray> bytes = archive(root, true);
    return bytes ? bytes->size() : -1;
}

} // namespace orv
