#pragma once
// The subject and attachments of a batch of mails, asked before the
// documents of a batch are mailed: the subject line (kept under
// "EmailSubject"), additional files for every mail of the run (the list
// `g.mailAttachments`, kept until it is emptied here) and whether the mails
// should be sent at once or kept as drafts. The dialog says which mail
// program takes the mails; sending itself always happens there.

#include "framework/ui/ClDialog.h"

class QLabel;
class QLineEdit;

namespace orv {

class ClEMailBetreff : public ClDialog {
    Q_OBJECT
public:
    // OK goes on to mail the batch: a stop keeps what was typed as a recovery copy instead.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    explicit ClEMailBetreff(QWidget *parent = nullptr);

    // ---- outlets ----
    QLineEdit *subjectField = nullptr;
    QLineEdit *attachField = nullptr;
    QPushButton *draftButton = nullptr;
    QLabel *handOverLabel = nullptr;

    // Runs modally: ExitOk with *sendNow set (1 send at once, 0 draft), or
    // ExitCancel.
    int open(bool *sendNow);

    // Adds files chosen in the open panel; each is copied into the run's
    // private mail folder, the only place besides the firm's folders that
    // mails may take files from.
    void chooseAttach();
    // Adds the files (copies, as above); false after a box when one could
    // not be taken.
    bool addAttachments(const QStringList &paths);
    void deleteAttach();
    // The names of the attachments joined by " & ".
    QString makeAttachStr() const;
    void sofortSenden();
    void entwurf();

    void ok() override;

private:
    void take(bool now);

    bool *sendNow_ = nullptr;
};

} // namespace orv
