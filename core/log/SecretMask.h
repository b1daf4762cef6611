#pragma once
// Keeps secrets out of the protocol log and the console. A secret the
// program holds in the clear for a while (the data password, the router
// password) is registered here; every protocol entry and every box text
// written to the console has registered secrets replaced by a mask.
// Code that logs a value it knows to be secret writes maskedSecret().

#include <QString>

namespace orv {

// The fixed mask; it does not reveal the secret's length.
QString maskedSecret();

// Secrets shorter than kMinMaskedSecret characters are not registered: the
// mask would garble unrelated words of every entry.
inline constexpr qsizetype kMinMaskedSecret = 3;
void registerSecret(const QString &secret);
void forgetSecret(const QString &secret);
void forgetAllSecrets();

// The text with every registered secret replaced by maskedSecret().
QString maskSecrets(const QString &text);

} // namespace orv
