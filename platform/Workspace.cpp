/*
 * Passes each request on to the installed workspace, at first the desktop one: addresses and files
 * open through the desktop's registered handlers, programs run detached.
 */
#include "platform/Workspace.h"

#include <QDesktopServices>
#include <QProcess>

namespace orv::platform {

namespace {

class DesktopWorkspace final : public Workspace {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
    bool openFile(const QString &path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool launch(const QString &program, const QStringList &arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

DesktopWorkspace desktop;
// Must not become null, because workspace() dereferences it unchecked.
Workspace *current = &desktop;

} // namespace

Workspace &workspace() { return *current; }

void setWorkspace(Workspace *w) { current = w ? w : &desktop; }

} // namespace orv::platform
