#pragma once
// Archiving of record values to bytes and back: the encoding of the data
// files' dictionary blocks, the enciphered settings, deep copies and the
// sync frames. Every value kind of the record model round-trips exactly,
// except live object references, which are left out. The decoder refuses
// damaged or hostile input with an error text and never trusts a length.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace orv {

QByteArray encodeArchive(const Value &root);
std::optional<Value> decodeArchive(const QByteArray &bytes, QString *error = nullptr);
// The same, but the arrays under these keys (in any dictionary) keep their
// items in the archive's bytes until first asked for (see
// UndecodedItems.h), keeping a copy of their bytes meanwhile: for the data
// files, whose large nested lists no pass of the start reads. Checked all the
// same: damage anywhere is refused here, as decodeArchive refuses it.
std::optional<Value> decodeArchiveLeavingUndecoded(const QByteArray &bytes, const QStringList &keys,
                                                   QString *error = nullptr);

// Byte length of the archive of a value; -1 after the error box when the
// value cannot be archived (see archive() in KeyedArchive.h).
qint64 archivedLength(const Value &root);

// A record whose archive is longer than this is not synchronised over the
// network (saving or printing it warns so).
inline constexpr qint64 kMaxSyncSize = 2000000;

} // namespace orv
