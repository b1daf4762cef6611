/*
 * Packs a 32-bit code into four bytes, highest first, and keeps it as an extended attribute of the
 * file. Writing and reading use the same byte order, so a code comes back unchanged on any
 * processor.
 */
#include "core/files/TypeCodes.h"

#include <QFile>
#include <sys/xattr.h>

namespace orv {

namespace {

constexpr const char *kTypeAttribute = "user.orvidan.type";
constexpr const char *kCreatorAttribute = "user.orvidan.creator";

QByteArray codeBytes(quint32 code)
{
    const char bytes[4] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
    return QByteArray(bytes, 4);
}

quint32 readCode(const QString &path, const char *name)
{
    char buf[4];
    // Only a value of exactly four bytes counts: a longer one makes getxattr fail because the
    // buffer is too small, a shorter one returns its own length.
    if (::getxattr(QFile::encodeName(path).constData(), name, buf, sizeof buf) != 4)
        return 0;
    // Without the step through quint8, a byte of 0x80 or more could be sign-extended and overwrite
    // the higher bytes.
    return quint32(quint8(buf[0])) << 24 | quint32(quint8(buf[1])) << 16 | quint32(quint8(buf[2])) << 8 |
           quint8(buf[3]);
}

} // namespace

void setTypeCodes(int fd, quint32 type, quint32 creator)
{
    // Failures (a file system without user attributes) are of no concern.
    if (type)
        ::fsetxattr(fd, kTypeAttribute, codeBytes(type).constData(), 4, 0);
    if (creator)
        ::fsetxattr(fd, kCreatorAttribute, codeBytes(creator).constData(), 4, 0);
}

void setTypeCodes(const QString &path, quint32 type, quint32 creator)
{
    const QByteArray p = QFile::encodeName(path);
    if (type)
        ::setxattr(p.constData(), kTypeAttribute, codeBytes(type).constData(), 4, 0);
    if (creator)
        ::setxattr(p.constData(), kCreatorAttribute, codeBytes(creator).constData(), 4, 0);
}

quint32 fileTypeCode(const QString &path) { return readCode(path, kTypeAttribute); }
quint32 fileCreatorCode(const QString &path) { return readCode(path, kCreatorAttribute); }

} // namespace orv
