#pragma once
// The data-file key and the IV text: settings of the installation, kept in
// the machine-wide settings store (keys "DataFileKey", 32 hexadecimal
// digits, and "DataFileIVText", 8 characters), with shared defaults. Every
// installation that reads a firm's data folder must use the same values.
// They are shared by all installations, so they obscure the files; they do
// not protect them against anyone who has the program.

#include <QByteArray>
#include <QString>

namespace orv {

inline constexpr auto kDefaultDataFileKeyHex = "5a17c3e09b2d4f6810ae7c35d9b0462f";
inline constexpr auto kDefaultIvText = "Q4tR2@k7";
// The seven bytes that follow the IV text and its zero byte in the 16-byte
// IV of AES-128. Fixed for good: files written with them are read only
// with them.
inline constexpr unsigned char kIvTail[7] = {0x4F, 0x72, 0x56, 0x69, 0x31, 0x35, 0x58};

// 16 bytes; the default when the setting is absent or not 32 hex digits.
QByteArray dataFileKey();
// The 8 bytes of the IV text; the default when absent or not 8 ASCII characters.
QByteArray ivText();
// 16 bytes: the IV text, a zero byte and kIvTail (DES and Blowfish use the first 8).
QByteArray dataFileIv();

} // namespace orv
