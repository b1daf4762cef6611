/*
 * Builds the window shared by the small dialogs and runs it. A derived constructor puts its
 * widgets into fields(), and its open() fills them and then calls runModal(), which returns how
 * the window was left. Meanwhile the event filter watches for a Close event that comes with
 * boxesDismissed() and decides between keeping and dropping the input.
 */
#include "core/ui/ClSmallDialog.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

ClSmallDialog::ClSmallDialog(const QString &modulName) : window_(std::make_unique<QDialog>())
{
    setObjectName(modulName);
    QDialog *w = window_.get();
    w->setObjectName(modulName);
    okButton = new QPushButton(QStringLiteral("OK"), w);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Abbrechen"), w);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    fields_ = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(w);
    layout->addLayout(fields_);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, w, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, w, &QDialog::reject);
    w->installEventFilter(this);
}

ClSmallDialog::~ClSmallDialog() = default;

bool ClSmallDialog::runModal()
{
    protocolLog("Modaler Dialog %@ Start", objectName());
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    // Records the fields as they are now, as the base for typed_.changed() in the event filter.
    // Values set by the program must therefore be in place before runModal(), or they would count
    // as typed.
    typed_.take(window_.get());
    const bool ok = window_->exec() == QDialog::Accepted;
    protocolLog("Modaler Dialog %@ Ende", objectName());
    // 0 stands for OK, 1 for any other way out, including Escape and the title bar.
    g.lastExitButton = ok ? 0 : 1;
    return ok;
}

bool ClSmallDialog::eventFilter(QObject *watched, QEvent *event)
{
    // accept() hides the window, and the Close event then goes on to QDialog, which rejects only a
    // visible dialog, so the result stays Accepted. The isVisible() test keeps a Close event for a
    // hidden window out of this.
    if (watched == window_.get() && event->type() == QEvent::Close && boxesDismissed() && window_->isVisible()) {
        if (dropsInputAtStop())
            protocolDroppedAtStop(window_->windowTitle().isEmpty() ? objectName() : window_->windowTitle());
        else if (!typed_.changed(window_.get()).isEmpty())
            window_->accept();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orv
