#include "core/ui/ClSmallDialog.h"

#include "core/Globals.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"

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
}

ClSmallDialog::~ClSmallDialog() = default;

bool ClSmallDialog::runModal()
{
    protocolLog("Modaler Dialog %@ Start", objectName());
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    const bool ok = window_->exec() == QDialog::Accepted;
    protocolLog("Modaler Dialog %@ Ende", objectName());
    g.lastExitButton = ok ? 0 : 1;
    return ok;
}

} // namespace orv
