#include "framework/ui/ClDialog.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/boxes/UnshownBox.h"
#include "core/log/Protocol.h"
#include "core/net/SyncPause.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/time/TimeBase.h"
#include "framework/ui/EditorRegistry.h"
#include "framework/ui/TypedNumberField.h"
#include "output/RecoveryCopies.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kDialogOpenKey = QStringLiteral("OpenDialog");

QPushButton *makeButton(const QString &title, const QString &name, QWidget *parent)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ClDialog::ClDialog(const QString &name, QWidget *parent) : QDialog(parent), modulName(name)
{
    setObjectName(name);
    okButton = makeButton(QStringLiteral("OK"), QStringLiteral("okButton"), this);
    cancelButton = makeButton(QStringLiteral("Abbrechen"), QStringLiteral("cancelButton"), this);
    nextButton = makeButton(QStringLiteral("Nächster"), QStringLiteral("nextButton"), this);
    previousButton = makeButton(QStringLiteral("Vorheriger"), QStringLiteral("previousButton"), this);
    nextButton->hide();
    previousButton->hide();
    fields_ = new QVBoxLayout;
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(previousButton);
    buttons->addWidget(nextButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields_);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(nextButton, &QPushButton::clicked, this, [this] { next(); });
    connect(previousButton, &QPushButton::clicked, this, [this] { previous(); });
}

ClDialog::~ClDialog() { EditorRegistry::remove(this); }

void ClDialog::bindRecord(const Dict &record, qint64 dispPos, bool isNew, bool showNext)
{
    aktDic = record;
    disp_pos = dispPos;
    newEntry = isNew;
    showNextButton = showNext;
    setDicObject(record, kDialogOpenKey, Value(ObjectRef{this}));
    EditorRegistry::add(this);
}

int ClDialog::openDialog(bool runModal)
{
    modal = runModal;
    orgDic = aktDic ? deepCopyDictionary(aktDic) : Dict();
    // The mark is the list's selection, which goes on while the editor is
    // open: it is neither an edit nor put back by a cancel.
    orgDic.remove(reckey::kMark);
    dialogIsOpen = true;
    closing_ = false;
    chooseDefaultButton(exitButton);
    exitButton = ExitOk;
    // The window system may not allow transparency; Qt then ignores it.
    setWindowOpacity(prefDouble(QStringLiteral("Transparenz"), 1.0));
    if (!modal && aktDic)
        move(EditorRegistry::cascadeFrom(pos()));
    typed_.take(this);
    setModal(modal);
    show();
    raise();
    activateWindow();
    if (!modal)
        return 0;
    protocolLog("Modaler Dialog %@ Start", QString::fromLatin1(metaObject()->className()));
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    if (dialogIsOpen)
        exec();
    return exitButton;
}

void ClDialog::chooseDefaultButton(qint8 previousExit)
{
    okButton->setDefault(previousExit < ExitNext);
    nextButton->setVisible(showNextButton);
    nextButton->setDefault(showNextButton && previousExit == ExitNext);
    previousButton->setVisible(disp_pos > 0);
    previousButton->setDefault(disp_pos > 0 && previousExit == ExitPrevious);
}

bool ClDialog::recordChanged() const
{
    if (!aktDic || !orgDic)
        return false;
    // The live reference to this editor is no edit.
    const Dict now = deepCopyDictionary(aktDic);
    now.remove(kDialogOpenKey);
    now.remove(reckey::kMark);
    return !Value(now).deepEquals(Value(orgDic));
}

void ClDialog::finish(qint8 code)
{
    exitButton = code;
    g.lastExitButton = code;
    closeWin();
}

void ClDialog::ok() { finish(ExitOk); }
void ClDialog::cancel() { finish(ExitCancel); }
void ClDialog::next() { finish(ExitNext); }
void ClDialog::previous() { finish(ExitPrevious); }

void ClDialog::closeWin()
{
    if (!dialogIsOpen || closing_)
        return;
    closing_ = true;
    orgDic = Dict();
    if (aktDic) {
        aktDic.remove(kDialogOpenKey);
        aktDic.remove(QStringLiteral("WasRemind"));
        const QString anhang = QStringLiteral("AnhangArray");
        if (aktDic.contains(anhang) && dicObject(aktDic, anhang).toArray().count() == 0)
            aktDic.remove(anhang);
    }
    EditorRegistry::remove(this);
    dialogIsOpen = false;
    done(exitButton);
    if (modal) {
        protocolLog("Modaler Dialog %@ Ende", QString::fromLatin1(metaObject()->className()));
        g.lastTick_ms = qint64(msTimer());
    }
    closing_ = false;
}

bool ClDialog::windowShouldClose() { return true; }

void ClDialog::reject()
{
    // Escape.
    if (dialogIsOpen)
        cancel();
    else
        QDialog::reject();
}

bool ClDialog::inputChanged() const { return recordChanged() || !typedFields().isEmpty(); }

void ClDialog::keepRecoveryCopy(const QStringList &fields, const QString &reason)
{
    const QString title = windowTitle().isEmpty() ? modulName : windowTitle();
    if (const std::optional<QString> copy = writeInputRecoveryCopy(title, reason, fields)) {
        protocolError("Beenden auf Anforderung des Systems: die Eingaben in \"%@\" (%@) sind als \"%@\" aufbewahrt",
                      title, reason, *copy);
        return;
    }
    protocolError("Beenden auf Anforderung des Systems: die Eingaben in \"%@\" (%@) gehen verloren: %@", title,
                  reason, fields.join(QStringLiteral("; ")));
}

void ClDialog::keepAsItStands()
{
    if (!dialogIsOpen)
        return;
    const StopKeeping how = stopKeeping();
    if (dropsInputAtStop()) {
        protocolDroppedAtStop(windowTitle().isEmpty() ? modulName : windowTitle());
        cancel();
        return;
    }
    // As typed, before a refused number goes back to its old value.
    const QStringList typed = typedFields();
    // What OK would take before it looks: the cell still being typed into,
    // the number not yet checked. A refused text never reaches the record.
    const QList<RefusedInput> refused = takePendingInput(this);
    if (!refused.isEmpty()) {
        keepRecoveryCopy(withRefusedTexts(typed, refused), refusedReason(refused));
        cancel();
        return;
    }
    if (!inputChanged()) {
        cancel();
        return;
    }
    const QStringList fields = typedFields();
    if (how == StopKeeping::RecoveryCopy) {
        keepRecoveryCopy(fields, QStringLiteral("beim Beenden durch das System nicht ausgeführt"));
        cancel();
        return;
    }
    takeUnshownBoxText();
    ok();
    if (!dialogIsOpen)
        return;
    // OK refused the input; the box that would have said why was not shown.
    QString reason = takeUnshownBoxText().simplified();
    if (reason.isEmpty())
        reason = QStringLiteral("die Eingaben wurden nicht angenommen");
    keepRecoveryCopy(fields, reason);
    cancel();
}

bool ClDialog::staysOpenWhenClosed()
{
    if (!dialogIsOpen || boxesDismissed())
        return false;
    const bool close = windowShouldClose();
    // A stop that came while the window asked, or a window that closed
    // itself meanwhile, closes as well.
    return !close && dialogIsOpen && !boxesDismissed();
}

void ClDialog::closeEvent(QCloseEvent *event)
{
    if (staysOpenWhenClosed()) {
        event->ignore();
        return;
    }
    // At a stop nobody answers, and the dialog must neither keep the
    // program alive nor throw the input away; else the close is Cancel.
    if (dialogIsOpen && boxesDismissed())
        keepAsItStands();
    if (dialogIsOpen)
        cancel();
    event->accept();
}

} // namespace orv
