#pragma once
// The protected note of a contact ("SecretText"). Where the firm has a data
// password, the note is kept in the record (and so in the data file, in
// the network and in copies) only enciphered under the note key
// (core/crypto/NoteCipher.h), as bytes; without a data password it is kept
// as rich text. The contact editor reads and writes it only through these.

#include "core/record/Value.h"

#include <optional>

namespace orv {

// Whether the firm has a data password ("MasterPW" of the protected settings).
bool dataPasswordSet();

// Whether the contact carries a note at all (readable or not).
bool hasSecretText(const Dict &person);
// The note (empty when there is none); nothing when it is enciphered and
// the key is missing or does not fit.
std::optional<AttrString> readSecretText(const Dict &person);
// Stores the note (an empty text removes it), enciphered where a data
// password is set. False, leaving the record as it was, when the note
// must be enciphered and the key is missing.
bool writeSecretText(const Dict &person, const AttrString &text);

} // namespace orv
