#pragma once
// The key of the protected notes of a firm, held only in memory while the
// program runs. It is derived from the data password when the user enters
// it (PBKDF2-HMAC-SHA256 over the password, salted with a fixed label and
// the stored password hash, so every station of the firm derives the same
// key and the key differs from the stored hash). A note is enciphered with
// AES-256-GCM under a fresh random IV each time it is written; the tag lets
// a wrong key or damaged bytes be told apart from a note.

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

// Derives and keeps the key for the entered password and the stored hash
// of the data password.
void setNoteKeyFromPassword(const QString &password, const QString &storedHash);
// Forgets the key (firm switch, password removed).
void clearNoteKey();
bool hasNoteKey();

// True when the bytes have the form of an enciphered note.
bool isEncipheredNote(const QByteArray &data);
// The enciphered form of the bytes; nothing without a key.
std::optional<QByteArray> encipherNote(const QByteArray &plain);
// The bytes of an enciphered note; nothing without a key, with a wrong key
// or for damaged bytes.
std::optional<QByteArray> decipherNote(const QByteArray &data);

} // namespace orv
