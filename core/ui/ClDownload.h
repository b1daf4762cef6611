#pragma once
// Fetches the version text of the update check on the main thread's
// event loop: one request at a time, ended after a transfer timeout and
// refused beyond a size no version text reaches. The text (or why it
// failed) goes into the update check's state, where the main timer takes
// it; the busy marker is cleared after that.

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

namespace orv {

class ClDownload : public QObject {
    Q_OBJECT
public:
    explicit ClDownload(QObject *parent = nullptr);

    static constexpr int kTransferTimeoutMs = 30000;
    static constexpr qint64 kMaxBytes = 1000000;

    void nsURLSessionDownloadForUrl(const QUrl &url);

private:
    QNetworkAccessManager *manager_;
};

// Starts a check (the daily one when automatic): 0 when the request went
// out, -1 when a check runs already or none can be made (a check the user
// asked for then says why).
int checkUpdates(bool automatic);

} // namespace orv
