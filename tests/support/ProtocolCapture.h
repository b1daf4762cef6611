#pragma once
// Collects the protocol entries written while it lives.

#include "core/log/Protocol.h"

#include <QList>
#include <QStringList>

namespace orv::test {

class ProtocolCapture {
public:
    ProtocolCapture();
    ~ProtocolCapture();

    QStringList entries(ProtocolKind kind) const;
    QStringList all() const;
    bool contains(const QString &fragment) const;

private:
    QList<std::pair<ProtocolKind, QString>> entries_;
};

} // namespace orv::test
