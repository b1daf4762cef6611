#pragma once
// The shared descriptor of the dictionary block: the last block of every
// data file holds the store's root dictionary as an enciphered archive.

#include "core/record/Value.h"
#include "core/recordfile/StoreDesc.h"

namespace orv {

// For saving (a root dictionary): sets "FileId" when absent and archives
// the root; the descriptor refers to the archive bytes. An archive that
// cannot be made is reported ("NSArchiver Error ...") and marks the
// descriptor broken, so that the save of that file fails.
// For loading (a null root): the descriptor receives the block's bytes;
// take them with dictBlockBytes() afterwards.
// A root archived before (or read from a file) takes the room of its last
// archive at once.
StoreDesc *archiveDictBlock(const Dict &root);
// A root dictionary archived as archiveDictBlock does, into a block of its
// own: the blocks of several files saved together (their ciphers run side
// by side, see encipherBlocks) live at once.
class OwnDictBlock {
public:
    explicit OwnDictBlock(const Dict &root);
    OwnDictBlock(const OwnDictBlock &) = delete;
    OwnDictBlock &operator=(const OwnDictBlock &) = delete;
    StoreDesc *desc() { return &desc_; }

private:
    StoreDesc desc_;
    QByteArray bytes_;
};

// Remembers the archive size of a root read from a file, for its next save.
void rememberDictArchiveSize(const Dict &root, qint64 size);
// The size of the root's last archive (read or written), 0 when unknown.
qint64 lastDictArchiveSize(const Dict &root);
const QByteArray &dictBlockBytes();
// Lets go of the bytes of the last archive (tens of megabytes for a large
// store) once the caller is done with them; the descriptor is then empty.
void releaseDictBlock();

} // namespace orv
