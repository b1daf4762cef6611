#pragma once
// Enciphered text files of the text editor. New files are AES-256-GCM under
// a key derived from the password with PBKDF2-HMAC-SHA256 and a random
// salt, behind a magic header, so a wrong password or damaged bytes are
// told apart from a text. Older files (DES, or Blowfish, in CBC mode under
// an 8-byte key made from the password and the shared IV text) are only
// read; they carry no header and no check, so the caller must test that
// the deciphered bytes form a text before it trusts the password.

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

enum class LegacyTextCipher { Des, Blowfish };

// True when the bytes start with the header of the current form.
bool isEncipheredTextFile(const QByteArray &data);

// The current form of the plain bytes under the password.
QByteArray encipherTextFile(const QByteArray &plain, const QString &password);
// The plain bytes; nothing with a wrong password or for damaged bytes.
std::optional<QByteArray> decipherTextFile(const QByteArray &data, const QString &password);

// The 8 key bytes of an older file: the password's UTF-8 bytes and a zero
// byte over a fixed filler, cut to 8 bytes.
QByteArray legacyTextKey(const QString &password);
// The deciphered bytes of an older file; nothing when the padding is wrong.
std::optional<QByteArray> decipherLegacyTextFile(const QByteArray &data, const QString &password,
                                                 LegacyTextCipher cipher);

} // namespace orv
