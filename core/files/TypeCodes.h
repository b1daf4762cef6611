#pragma once
// The four-character type and creator codes that files of the program carry
// ('QelB', 'TEXT', 'ttxt' ...). They are kept as extended attributes
// "user.orvidan.type" and "user.orvidan.creator" (the four characters);
// where the file system has no user attributes they are silently left out.

#include <QString>
#include <QtGlobal>

namespace orv {

constexpr quint32 fourCharCode(const char (&c)[5])
{
    return quint32(quint8(c[0])) << 24 | quint32(quint8(c[1])) << 16 | quint32(quint8(c[2])) << 8 | quint8(c[3]);
}

// On an open file descriptor; a code of 0 is not stored.
void setTypeCodes(int fd, quint32 type, quint32 creator);
void setTypeCodes(const QString &path, quint32 type, quint32 creator);
// 0 for a code that is absent or unreadable.
quint32 fileTypeCode(const QString &path);
quint32 fileCreatorCode(const QString &path);

} // namespace orv
