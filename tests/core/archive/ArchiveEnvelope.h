#pragma once
// An archive's bytes framed as the writer frames them (the self-described
// and envelope tags, the format version), around a root a test writes item
// by item.

#include "core/archive/ArchiveFormat.h"

#include <QByteArray>
#include <QCborStreamWriter>
#include <functional>

namespace orv::testarchive {

inline QByteArray enveloped(const std::function<void(QCborStreamWriter &)> &root)
{
    QByteArray out;
    QCborStreamWriter w(&out);
    w.append(QCborTag(archiveformat::kSelfDescribed));
    w.append(QCborTag(archiveformat::kEnvelope));
    w.startArray(2);
    w.append(archiveformat::kFormatVersion);
    root(w);
    w.endArray();
    return out;
}

} // namespace orv::testarchive
