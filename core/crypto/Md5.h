#pragma once
// The MD5 digest that checks deciphered data and detects changes. It is a
// check sum here, not a protection.

#include <QByteArray>
#include <nettle/md5.h>

namespace orv {

// The 16 digest bytes, returned by value (no shared buffer).
QByteArray md5OfData(const QByteArray &data);

// The same digest over data given in parts, for data read piece by piece.
class Md5Sum {
public:
    Md5Sum() { md5_init(&ctx_); }
    void add(const char *data, qsizetype n);
    QByteArray digest();

private:
    md5_ctx ctx_;
};

} // namespace orv
