#pragma once
// The MD5 digest that checks deciphered data and detects changes. It is a
// check sum here, not a protection.

#include <QByteArray>

#include <nettle/md5.h>

namespace orv {

// The 16 digest bytes, returned by value (no shared buffer).
QByteArray md5OfData(const QByteArray &data);

// The same digest taken piece by piece, for a pass that already reads
// each piece (the block writer hashes what it is about to encipher).
class Md5 {
public:
    Md5() { md5_init(&ctx_); }
    void add(const char *data, qsizetype n) { md5_update(&ctx_, size_t(n), reinterpret_cast<const uint8_t *>(data)); }
    QByteArray digest(); // the 16 bytes; the hash starts over

private:
    md5_ctx ctx_;
};

} // namespace orv
