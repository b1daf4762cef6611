#pragma once
// The crash report offered at the next start: the newest report of this
// program in the crash report folder that was not answered before comes
// up in a small dialog, which mails it with the protocol log and the
// user's description to the maker (through the mail program), declines
// it for good, or asks again at the next start. The firm's counters
// "CrashsAll" and "CrashsLastMail" (shown in the system line) follow.

#include "framework/ui/ClDialog.h"

#include <QString>

class QTextEdit;

namespace orv {

class ClCrashlog : public ClDialog {
    Q_OBJECT
public:
    // OK mails the report: a stop keeps the typed description as a recovery copy instead (the report is offered again).
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    explicit ClCrashlog(QWidget *parent = nullptr);

    QTextEdit *textView = nullptr;
    QString logPath;
    QPushButton *noButton = nullptr;

    // Shows the dialog modally for the report at path.
    void openCrashlogBox(const QString &path);
    // Send, do not send, ask again at the next start (also closing the
    // window without a choice).
    void ok() override;
    void no();
    void later() { cancel(); }
};

// The report due at a firm start, or the empty text: the newest name in
// the folder that begins with the program's name, unless it was answered.
QString dueCrashReport(const QString &folder);
// Looks for a due report and offers it (called at the end of a firm start).
void findCrashReport();

} // namespace orv
