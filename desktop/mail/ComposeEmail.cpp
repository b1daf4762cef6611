#include "desktop/mail/ComposeEmail.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/MessageList.h"
#include "core/prefs/FirmOwner.h"
#include "desktop/mail/MailAddresses.h"
#include "desktop/mail/MailAttachments.h"
#include "desktop/mail/ThunderbirdCompose.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/Format.h"
#include "platform/Workspace.h"

#include <QStandardPaths>

namespace orv {

namespace {

struct Addresses {
    QStringList to;
    QStringList bcc;
    QString from;
};

// The recipients, after the copy rules when the mail program takes a copy;
// false after a box naming the first address that is not one.
bool collectAddresses(const EmailRequest &r, bool copyRules, Addresses *out)
{
    QStringList rejected;
    const bool withCopy = copyRules && r.copyMode != MailCopyMode::None && !r.copyAddress.isEmpty();
    const QString copy = withCopy ? plainMailAddress(r.copyAddress) : QString();
    if (withCopy && copy.isNull())
        rejected << r.copyAddress;
    if (withCopy && r.copyMode == MailCopyMode::OnlyCopy) {
        out->to = {copy};
    } else {
        const MailAddressList list = splitMailAddresses(r.recipients);
        out->to = list.addresses;
        rejected << list.rejected;
        if (withCopy)
            out->bcc = {copy};
    }
    // Without an address of its own the mail goes out from the firm's.
    QString sender = dicString(prefs, QStringLiteral("SenderEmailAddress"));
    if (sender.trimmed().isEmpty())
        sender = firmSetting("OwnerEmail");
    out->from = sender.trimmed().isEmpty() ? QString() : plainMailAddress(sender);
    if (!sender.trimmed().isEmpty() && out->from.isNull())
        rejected << sender;
    if (rejected.isEmpty())
        return true;
    errorBox(fmt("|Die E-Mail-Adresse||%@||ist ungültig. Die Mail wurde nicht erstellt.", rejected.first()));
    return false;
}

bool launchMailProgram(const EmailRequest &r, const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (!program.isEmpty() && platform::workspace().launch(program, arguments))
        return true;
    errorBox(fmt("%@ %@||Das Mailprogramm „%@“ konnte nicht gestartet werden.", g.displayName, r.purpose, name));
    return false;
}

bool composeWithThunderbird(const EmailRequest &r, const Addresses &a, const QStringList &attachments)
{
    const QString argument = thunderbirdComposeArgument(attachments, r.subject, a.to, r.body, a.from);
    return launchMailProgram(r, QStringLiteral("thunderbird"), {QStringLiteral("-compose"), argument});
}

bool composeWithDesktopMail(const EmailRequest &r, const Addresses &a, const QStringList &attachments)
{
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), r.subject, QStringLiteral("--body"),
                     r.body};
    for (const QString &bcc : a.bcc)
        args << QStringLiteral("--bcc") << bcc;
    for (const QString &path : attachments)
        args << QStringLiteral("--attach") << path;
    args << a.to;
    return launchMailProgram(r, QStringLiteral("xdg-email"), args);
}

} // namespace

bool composeEmail(const EmailRequest &request)
{
    // The copy for the bookkeeping service goes only through the desktop's
    // mail program. The recipient name is not passed: both programs take
    // the name from their address books.
    const bool thunderbird = prefLong(QStringLiteral("EmailClient"), 0) == 1;
    Addresses addresses;
    if (!collectAddresses(request, !thunderbird, &addresses))
        return false;
    const QStringList attachments = checkedAttachments(request.attachments);
    // A program argument ends at a NUL: a name holding one would cut the
    // subject there. The subject is one line; the body keeps its breaks.
    EmailRequest clean = request;
    for (QChar &c : clean.subject)
        if (c.unicode() < 0x20)
            c = u' ';
    clean.body.remove(QChar(0));
    const bool started = thunderbird ? composeWithThunderbird(clean, addresses, attachments)
                                     : composeWithDesktopMail(clean, addresses, attachments);
    if (started && request.sendAtOnce)
        errList(QStringLiteral("Die Mail ist im Mailprogramm geöffnet und muss dort gesendet werden: "
                               "sofort senden lässt sich von hier aus nicht."));
    return started;
}

} // namespace orv
