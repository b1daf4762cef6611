// The e-mail of the firm's data files to the maker's support. The user is
// told what leaves the machine before the mail program gets anything, and
// the preferences travel without their protected part, so the data
// password (and the other protected settings) never leave it.

#include "articles/ClArtikel.h"
#include "bookkeeping/ClBuchung.h"
#include "contacts/ClPerson.h"
#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/log/SystemInfoLine.h"
#include "desktop/mail/ComposeEmail.h"
#include "desktop/mail/MailAttachments.h"
#include "core/prefs/Preferences.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/CountText.h"
#include "core/text/Format.h"
#include "core/ui/MakerAddresses.h"
#include "documents/ClFaktur.h"
#include "modules/pexo/ClPexo.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace orv {

void ClOrVi::sendEmailWithFiles()
{
    if (saveAllFiles(false) != SaveOutcome::Saved)
        return;
    QStringList files;
    for (const QString &path :
         {Buchung->filepath(), Person->filepath(), Artikel->filepath(), Faktur->filepath(), Pexo->filepath()})
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << path;
    // The print formats, file by file (a mail program takes no folder);
    // Thunderbird is handed the data files only.
    QStringList formats;
    if (prefLong(QStringLiteral("EmailClient"), 0) != 1) {
        QDirIterator it(g.dataFolder + QStringLiteral("Formate"), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); QFileInfo(path).size() > 0)
                formats << path;
        formats.sort();
    }
    const QString protocol = g.dataFolder + QStringLiteral("Protokoll.txt");
    if (QFileInfo(protocol).isFile())
        files << protocol;

    QStringList names;
    for (const QString &f : files)
        names << QFileInfo(f).fileName();
    if (!formats.isEmpty())
        names << QStringLiteral("Formate (%1)").arg(countText(formats.size(), QStringLiteral("Datei"), QStringLiteral("Dateien")));
    files << formats;
    names.insert(qMin<qsizetype>(names.size(), 4), QStringLiteral("Einstellungen (ohne Passwort und geschützte "
                                                                  "Einstellungen)"));
    const QString support = QString::fromUtf8(kMakerSupportEmail);
    const int answer = askBox(fmt("Diese Dateien werden an Ihr E-Mail-Programm übergeben, um sie an %@ zu "
                                  "senden:||%@||Sie enthalten alle Kontakte, Artikel, Fakturen und Buchungen "
                                  "dieses Mandanten.",
                                  support, names.join(QStringLiteral("|"))),
                              localized("Abbrechen"), QString(), QStringLiteral("Übergeben"));
    if (answer != 2)
        return;

    // The preferences as a copy without "SecData".
    const Dict copy = deepCopyDictionary(prefs);
    copy.remove(QStringLiteral("SecData"));
    const QString prefsCopy = QDir(mailTempFolder()).filePath(QStringLiteral("Preferences"));
    if (writeArchive(Value(copy), prefsCopy, false) != 0)
        return;
    files.insert(qMin<qsizetype>(files.size(), 4), prefsCopy);

    EmailRequest mail;
    mail.recipientName = QStringLiteral("Kelvardt Software");
    mail.recipients = support;
    mail.subject = fmt("%@ %@ Daten", g.displayName, versionString(g.progVersion, g.betaBuild));
    mail.body = systemInfoLine() + u'\n';
    mail.attachments = files;
    mail.purpose = localized("möchte eine Mail an den Autor schicken");
    composeEmail(mail);
}

} // namespace orv
