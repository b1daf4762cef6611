/*
 * Shows a request as a modal message box and returns the index of the pressed button. Open boxes
 * are listed in shown_ while their loops run, so dismissShown can reject them from inside one of
 * those loops.
 */
#include "core/ui/QtPrompter.h"

#include "core/net/SyncPause.h"
#include "platform/Beep.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace orv {

int QtPrompter::show(const BoxRequest &r)
{
    QMessageBox box(r.kind == BoxRequest::Kind::Ask ? QMessageBox::Warning : QMessageBox::Information, r.title, r.text);
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < r.buttons.size(); ++i)
        buttons.append(box.addButton(r.buttons.at(i), i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (auto *first = qobject_cast<QPushButton *>(buttons.value(0)))
        box.setDefaultButton(first);
    if (buttons.size() > 1)
        box.setEscapeButton(buttons.at(1));
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    shown_.append(&box);
    box.exec();
    shown_.removeAll(&box);
    const qsizetype pressed = buttons.indexOf(box.clickedButton());
    // A box closed without a listed button, as after dismissShown's reject, answers 1 when it has
    // a second button and 0 otherwise.
    return pressed < 0 ? (buttons.size() > 1 ? 1 : 0) : int(pressed);
}

void QtPrompter::beep() { platform::beep(); }

// Rejecting only ends the loops; show takes each box off the list itself.
void QtPrompter::dismissShown()
{
    // Each nested loop ends once the one inside it has returned.
    for (const QPointer<QMessageBox> &box : shown_)
        if (box)
            box->reject();
}

} // namespace orv
