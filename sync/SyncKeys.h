#pragma once
// The keys the sync files share: a station's entry in the clients list and
// the marks a record carries while it travels to the other stations.

#include <QString>

namespace orv::synckey {

// A station in the clients list.
inline const QString kClientNo = QStringLiteral("ClientNo");
inline const QString kId = QStringLiteral("Id");
inline const QString kClientName = QStringLiteral("ClientName");
inline const QString kProof = QStringLiteral("Proof");

// A record's travel marks.
inline const QString kChangeSet = QStringLiteral("ChangeSet");
inline const QString kSyncArray = QStringLiteral("SyncArray");
inline const QString kSyncFrom = QStringLiteral("SyncFrom");

} // namespace orv::synckey
