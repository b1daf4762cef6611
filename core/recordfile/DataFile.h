#pragma once
// The single-block data file: a 64-byte header and the whole archive of
// one dictionary, enciphered with AES-128 (data-file key, IV text). A
// second container format beside the store files.

#include "core/record/Value.h"

#include <QString>

namespace orv {

struct DataFileHeader {
    static constexpr int kSize = 64;
    static constexpr int kType = 0, kProgVersion = 4, kMd5 = 8, kArchiverKind = 24;
    static_assert(kProgVersion == kType + 4 && kMd5 == kProgVersion + 4 && kArchiverKind == kMd5 + 16);
    static_assert(kArchiverKind + 1 <= kSize);
};

// Sets "ProgVersion", "DataVersion" and, when absent, "FileId" in the
// dictionary and writes the file (the previous one becomes "<path>.old").
// 0, or -1 after the message; the previous file then stays as it was.
int saveDataFile(const Dict &dic, const QString &path, quint32 kindTag);
// The dictionary of the file; a new empty one when the file cannot be
// read. A damaged file ("Checksum error") or one of a newer program
// (unless in Master mode) asks the program to quit without saving and
// gives a null dictionary.
Dict loadDataFile(const QString &path);

} // namespace orv
