#pragma once
// The one road of every e-mail the program prepares (documents as PDF,
// letters, crash reports, messages to the maker): the message is handed to
// the user's mail program, Thunderbird through its "-compose" option when
// the preference "EmailClient" is 1, else the desktop's mail program
// through xdg-email. The user sends it from there.

#include <QString>
#include <QStringList>

namespace orv {

enum class MailCopyMode {
    None = 0,      // no copy
    BlindCopy = 1, // a blind copy to the copy address
    OnlyCopy = 2,  // the copy address is the only recipient
};

struct EmailRequest {
    QString recipientName;
    QString recipients; // one or more addresses separated by ","
    QString subject;
    QString body; // plain text
    QStringList attachments;
    bool sendAtOnce = false;
    QString purpose; // e.g. "möchte eine Mail schicken", shown when it fails
    MailCopyMode copyMode = MailCopyMode::None;
    QString copyAddress; // of the bookkeeping service
};

// True when the mail program was started with the message. Every failure
// (an invalid address, a missing mail program, a failed start) is shown
// in a box and gives false.
bool composeEmail(const EmailRequest &request);

} // namespace orv
