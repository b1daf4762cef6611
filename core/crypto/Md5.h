#pragma once
// The MD5 digest that checks deciphered data and detects changes. It is a
// check sum here, not a protection.

#include <QByteArray>

namespace orv {

// The 16 digest bytes, returned by value (no shared buffer).
QByteArray md5OfData(const QByteArray &data);

} // namespace orv
