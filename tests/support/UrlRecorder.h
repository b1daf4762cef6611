#pragma once
// A workspace that records the web and mail addresses it is asked to open
// instead of starting a browser or a mail program; installed while it lives.

#include "platform/Workspace.h"

#include <QList>

namespace orv::test {

class UrlRecorder final : public platform::Workspace {
public:
    UrlRecorder() { platform::setWorkspace(this); }
    ~UrlRecorder() override { platform::setWorkspace(nullptr); }
    UrlRecorder(const UrlRecorder &) = delete;
    UrlRecorder &operator=(const UrlRecorder &) = delete;

    bool openUrl(const QUrl &url) override
    {
        urls << url;
        return true;
    }
    bool openFile(const QString &) override { return true; }
    bool launch(const QString &, const QStringList &) override { return true; }

    QList<QUrl> urls;
};

} // namespace orv::test
