// Feeds arbitrary bytes to the sync connection's receive side: the block
// cutter over the stream as it arrives in pieces, the header codec, the
// opening of a sealed payload with a known key, and the pairing code
// reader. Nothing reads outside the buffer; a block cut has the length its
// header names; nothing that was not sealed with the key opens.
#include "fuzz/FuzzSupport.h"
#include "sync/SyncBlock.h"
#include "sync/SyncCrypto.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    static const QByteArray key = deriveSyncKey(QByteArray(32, 'k'), "fuzz");
    const QByteArray all(reinterpret_cast<const char *>(data), qsizetype(size));
    // The stream arrives in pieces of a size the first byte sets.
    const qsizetype piece = size > 0 ? 1 + data[0] % 64 : 1;
    QByteArray buffer;
    for (qsizetype at = 0; at < all.size(); at += piece) {
        buffer += all.mid(at, piece);
        for (;;) {
            const CutBlock cut = cutBlock(buffer);
            if (cut.consumed < 0 || cut.consumed > buffer.size() || cut.skipped > cut.consumed)
                abort();
            if (cut.kind == CutBlock::Block) {
                if (cut.payload.size() != qsizetype(cut.header.len) ||
                    payloadChecksum(cut.payload) != cut.header.checksum)
                    abort();
                if (decodeHeader(encodeHeader(cut.header)).len != cut.header.len)
                    abort();
                nonceCounter(cut.payload);
                if (openBlock(key, cut.header, cut.payload))
                    abort(); // forged without the key
            }
            if (cut.kind == CutBlock::TooLong) {
                buffer.clear();
                break;
            }
            buffer.remove(0, cut.consumed);
            if (cut.kind == CutBlock::NeedMore)
                break;
        }
    }
    parsePairingCode(QString::fromUtf8(all));
    return 0;
}
