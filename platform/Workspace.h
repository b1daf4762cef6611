#pragma once
// Opening web addresses, files and folders and starting other programs. All
// such calls go through the installed workspace so that tests record them
// instead of starting a browser or a mail program.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace orv::platform {

class Workspace {
public:
    virtual ~Workspace() = default;
    virtual bool openUrl(const QUrl &url) = 0;
    virtual bool openFile(const QString &path) = 0;
    virtual bool launch(const QString &program, const QStringList &arguments) = 0;
};

Workspace &workspace();
// Installs a workspace (not owned); nullptr goes back to the desktop's.
void setWorkspace(Workspace *w);

} // namespace orv::platform
