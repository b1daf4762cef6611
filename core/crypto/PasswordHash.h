#pragma once
// The data password is kept only as a salted slow hash
// (PBKDF2-HMAC-SHA256): in the protected settings, in every data file's
// root dictionary and as a pending password. The same hash text is copied
// wherever the password is stored, so that the files can be compared with
// each other by their stored text. Neither the password nor its hash is
// ever written to the protocol or the console.

#include <QString>

namespace orv {

inline constexpr int kPasswordIterations = 100000;

// "pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"; the empty
// text for an empty password (no password).
QString hashPassword(const QString &password);
// True when the entered password gives the stored hash. An empty stored
// text matches only the empty password.
bool passwordMatches(const QString &password, const QString &stored);
// True when the text has the form of a stored hash.
bool isPasswordHash(const QString &stored);
// True when two stored values stand for the same password: equal texts,
// or a plain password of an older file that matches the other's hash.
bool storedPasswordsAgree(const QString &a, const QString &b);
// A stored value as a hash: a hash stays as it is, a plain password of an
// older file is hashed.
QString passwordHashOf(const QString &stored);

} // namespace orv
