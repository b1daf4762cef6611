#pragma once
// The constants of our archive encoding. Archives are CBOR (RFC 8949); the
// value kinds that CBOR lacks are tagged with the tags below. Changing any of
// these numbers makes existing data files, preferences and sync frames
// unreadable: docs/file-formats.md describes them, and a golden test pins them.

#include <QtGlobal>

namespace orv::archiveformat {

inline constexpr quint64 kSelfDescribed = 55799;   // RFC 8949 magic, first in every archive
inline constexpr quint64 kEnvelope = 0x4F560000;   // [format version, root value]
inline constexpr quint64 kEpochDate = 1;           // RFC 8949 epoch date, written as a double
inline constexpr quint64 kInt32 = 0x4F560001;      // a 32-bit integer kept apart from 64-bit ones
inline constexpr quint64 kColor = 0x4F560002;      // system colour name, or [r, g, b, a]
inline constexpr quint64 kAttrString = 0x4F560003; // [text, [start, length, {attributes}]...]
inline constexpr quint64 kIndexSet = 0x4F560004;   // [first, length, first, length, ...]

inline constexpr qint64 kFormatVersion = 1;
inline constexpr int kMaxDepth = 128; // nesting the decoder accepts

} // namespace orv::archiveformat
