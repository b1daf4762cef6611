#pragma once
// The writing side of the archive encoding (Archive.h): the CBOR bytes of a
// value, written in one pass straight into the caller's byte array. Texts
// go to UTF-8 without a temporary, and the array grows geometrically (or
// not at all when the caller reserved enough, as the dictionary block does
// from the size of its last archive). Used by encodeArchive and archive().

#include "core/record/Value.h"

#include <QByteArray>
#include <QStringView>

namespace orv {

class ArchiveEncoder {
public:
    // Appends to `out` behind what it holds.
    explicit ArchiveEncoder(QByteArray &out) : out_(out) {}
    ArchiveEncoder(const ArchiveEncoder &) = delete;
    ArchiveEncoder &operator=(const ArchiveEncoder &) = delete;

    // Appends the whole archive (magic, envelope, format version, root).
    // With checkDepth a value nested deeper than the reader accepts (which
    // includes a container that holds itself) stops the encoder: false,
    // and `out` is as before. Without it every value is written.
    bool encode(const Value &root, bool checkDepth);

private:
    void reserve(qsizetype n)
    {
        if (cap_ - at_ < n)
            grow(n);
    }
    void grow(qsizetype n);
    void head(quint8 major, quint64 v);
    void integer(qint64 i);
    void floating(double d);
    void text(QStringView s);
    void bytes(const QByteArray &b);
    bool value(const Value &v, int depth);
    bool dict(const Dict &d, int depth);

    QByteArray &out_;
    // While encoding out_ is sized to cap_ bytes at base_, at_ of them written.
    char *base_ = nullptr;
    qsizetype at_ = 0;
    qsizetype cap_ = 0;
    bool checkDepth_ = false;
};

} // namespace orv
