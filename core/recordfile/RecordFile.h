#pragma once
// The data files of the stores: a 64-byte file header and up to six blocks,
// each behind a block header; the last block holds the store's root
// dictionary as an enciphered archive. docs/file-formats.md has every byte.
//
// Saving writes the file into a temporary one, block by block, and
// replaces the old one atomically: a save that fails leaves the previous
// file as it was and says so (-1). Loading reads the file piece by piece,
// checks every count and length against the bytes the file holds before
// it allocates anything, and changes the stores only when the whole file
// was read: a failed load leaves them as before.

#include "core/recordfile/FileHeader.h"
#include "core/recordfile/Packer.h"
#include "core/recordfile/StoreDesc.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orv {

class AtomicFileWriter;

// Writes store 1 with count1, store 2 with count2 (or null), stores 3 to 6
// (each or null) with their own counts. The dictionary store is the last
// one given. keepOld copies the current file to "<path>.old" first.
int saveRecordFile(const QString &path, StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3,
                   StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, bool keepOld);
// The bytes saveRecordFile writes; nothing when a block can't be made.
std::optional<QByteArray> encodeRecordFile(StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2, StoreDesc *w3,
                                           StoreDesc *w4, StoreDesc *w5, StoreDesc *w6);

// The same bytes written straight into an opened writer (the temporary
// file of a replace), the enciphered blocks piece by piece as they are
// made. 0, or -1: with `error` set when writing failed, empty when a block
// could not be made. Nothing is committed here.
int writeRecordFile(AtomicFileWriter &writer, StoreDesc *w1, qint64 count1, StoreDesc *w2, qint64 count2,
                    StoreDesc *w3, StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, QString *error);

// Who takes the dictionary block (the block of `store`) as soon as it is
// read and deciphered, before the record blocks are expanded, so that its
// bytes are gone before the record arrays are made: their memory, already
// present, becomes the largest record array that fits into it (see also
// ReadMemoryCarry). take
// reads the bytes (and whether they are a keyed archive); where it keeps
// them (as a shared copy), they are not reused; false refuses the file (after its own message). The block then
// stays out of its store.
struct DictionaryTaker {
    StoreDesc *store = nullptr;
    std::function<bool(const QByteArray &bytes, bool keyed)> take;
};

// While one lives, the memory of a file's deciphered dictionary block that
// no record array of its own took is kept for the next file's block
// instead of given back: a firm's open reads its data files one after
// another, and the kernel then clears no new pages for the block of the
// next. What is kept is given back when the last one goes.
class ReadMemoryCarry {
public:
    ReadMemoryCarry();
    ~ReadMemoryCarry();
    ReadMemoryCarry(const ReadMemoryCarry &) = delete;
    ReadMemoryCarry &operator=(const ReadMemoryCarry &) = delete;
    // The bytes kept now (0 when none), for tests.
    static qsizetype keptBytes();
};

// Reads the stores in the positions the writer used. 0, or -1 (a missing
// file without a message; anything else after its message). version gets
// the file's data version, keyed whether the dictionary block is a keyed
// archive.
int loadRecordFile(const QString &path, StoreDesc *w1, StoreDesc *w2, StoreDesc *w3, StoreDesc *w4, StoreDesc *w5,
                   StoreDesc *w6, qint64 *version, bool *keyed, const DictionaryTaker &dictionary = {});

// The same on the bytes of a file already read (path only for messages).
int loadRecordData(const QByteArray &bytes, const QString &path, StoreDesc *w1, StoreDesc *w2, StoreDesc *w3,
                   StoreDesc *w4, StoreDesc *w5, StoreDesc *w6, qint64 *version, bool *keyed);

// The IV of a block about to be enciphered (from the clock, as every
// writer of data files has made it).
quint64 newBlockIv();

// The ciphered blocks of several files to be written one after the other
// (each exactly count × struct_size plain bytes) go through the cipher
// together: each is given its IV and joins the batch, and while one file's
// block is enciphered and written, the largest block still waiting is
// enciphered beside it in place. A save of several large files then waits
// for little more than its largest. The records and the batch must stay
// until each file is written (once); a block is no longer plain after. 0,
// or -1 (nothing changed) when a block is not such a block.
int joinCipherBatch(const QList<StoreDesc *> &blocks, DesCbcBatch &batch);

// Appends one block of the store to out; 0 or -1 (nothing appended).
int save_block(QByteArray &out, StoreDesc *w, qint64 count);

} // namespace orv
