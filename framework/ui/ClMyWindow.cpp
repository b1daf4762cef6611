#include "framework/ui/ClMyWindow.h"

#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/ui/PendingInput.h"
#include "output/RecoveryCopies.h"

#include <QCloseEvent>
#include <QShortcut>

namespace orv {

ClMyWindow::ClMyWindow(QWidget *parent) : QMainWindow(parent) {}

bool ClMyWindow::windowShouldClose() { return true; }

void ClMyWindow::closeOnEscape()
{
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setObjectName(QStringLiteral("closeOnEscape"));
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void ClMyWindow::closeEvent(QCloseEvent *event)
{
    if (boxesDismissed())
        keepOpenCellEdits();
    if (windowShouldClose())
        event->accept();
    else
        event->ignore();
}

void ClMyWindow::keepOpenCellEdits()
{
    const QList<RefusedInput> refused = commitOpenCellEdits(this);
    if (refused.isEmpty())
        return;
    const QString title = windowTitle();
    const QString reason = refusedReason(refused);
    if (const std::optional<QString> copy = writeInputRecoveryCopy(title, reason, withRefusedTexts({}, refused)))
        protocolError("Beenden auf Anforderung des Systems: die Eingaben in \"%@\" (%@) sind als \"%@\" aufbewahrt",
                      title, reason, *copy);
    else
        protocolError("Beenden auf Anforderung des Systems: die Eingaben in \"%@\" (%@) gehen verloren", title,
                      reason);
}

} // namespace orv
