#pragma once
// The archive entry points of the program with the keyed flag that the
// data files and the preferences carry. There is one archive encoding
// (Archive.h); the flag only says which kind a caller asked for. The
// non-keyed ("sequential") kind is reported when asked for and written in
// the one encoding all the same; when reading, both kinds are decoded by
// the one strict decoder, so a foreign sequential archive is refused.

#include "core/record/Value.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

namespace orv {

// The archive bytes, or nothing when the value cannot be archived so that
// it reads back (nested deeper than the reader accepts, or holding itself):
// the reason is shown in the error box. `reserve` is room taken at once for
// a large archive whose size is about known (its last one): a large array
// that grows is moved, and its moved pages cost as much again when first
// read.
std::optional<QByteArray> archive(const Value &root, bool keyed, qsizetype reserve = 0);
// The value, or nothing for damaged or foreign bytes (reason in the protocol).
// The arrays under `undecodedKeys` are left undecoded until first read, as
// decodeArchiveLeavingUndecoded leaves them (Archive.h).
std::optional<Value> unarchive(const QByteArray &data, bool keyed, const QStringList &undecodedKeys = {});
// Why a value cannot be archived, or the empty text.
QString archiveProblem(const Value &root);

} // namespace orv
