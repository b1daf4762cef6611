#include "core/archive/KeyedArchive.h"

#include "core/archive/Archive.h"
#include "core/archive/ArchiveEncoder.h"
#include "core/archive/ArchiveFormat.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"

#include <QSet>

namespace orv {

namespace {

// Walks the value with the depth count of the decoder; fails at the first
// level too deep and at a container that holds itself (its content is
// identified by address while it is on the walked path).
bool depthOk(const Value &v, int depth, QSet<const void *> &path)
{
    if (depth > archiveformat::kMaxDepth)
        return false;
    auto walk = [&](const void *id, const auto &items, int step) {
        if (path.contains(id))
            return false;
        path.insert(id);
        bool ok = true;
        for (const Value &item : items)
            if (!(ok = depthOk(item, depth + step, path)))
                break;
        path.remove(id);
        return ok;
    };
    switch (v.kind()) {
    case Value::Kind::Array: {
        const Array a = v.toArray();
        return walk(&a.items(), a.items(), 1);
    }
    case Value::Kind::Dict: {
        const Dict d = v.toDict();
        return walk(&d.entries(), d.entries(), 1);
    }
    case Value::Kind::AttrString:
        for (const AttrRun &run : v.toAttrString().runs)
            if (!run.attributes.isNull() && !walk(&run.attributes.entries(), run.attributes.entries(), 2))
                return false;
        return true;
    default: return true;
    }
}

QString tooDeepText()
{
    return fmt("Das Archiv ist tiefer als %ld Ebenen verschachtelt oder enthält sich selbst.",
               qint64(archiveformat::kMaxDepth));
}

} // namespace

QString archiveProblem(const Value &root)
{
    QSet<const void *> path;
    return depthOk(root, 0, path) ? QString() : tooDeepText();
}

std::optional<QByteArray> archive(const Value &root, bool keyed, qsizetype reserve)
{
    if (!keyed)
        errorBox(QStringLiteral("Das alte Archivformat wird nicht mehr geschrieben: die Daten werden im neuen "
                                "Format gesichert."));
    // The encoder keeps the reader's depth count itself: a value too deep
    // (a container holding itself is one) stops it, without a walk before.
    QByteArray bytes;
    if (reserve > 0)
        bytes.reserve(reserve);
    if (!ArchiveEncoder(bytes).encode(root, true)) {
        errorBox(tooDeepText());
        return std::nullopt;
    }
    return bytes;
}

std::optional<Value> unarchive(const QByteArray &data, bool keyed, const QStringList &undecodedKeys)
{
    Q_UNUSED(keyed);
    QString error;
    std::optional<Value> v = decodeArchiveLeavingUndecoded(data, undecodedKeys, &error);
    if (!v)
        protocolError("unarchive: %@", error);
    return v;
}

} // namespace orv
