#pragma once
// The address book the contacts are exchanged with: a folder of vCard files
// (one ".vcf" per person or group), the form the Linux contact tools share
// and that CardDAV tools keep in step with a server. A person is a card
// without KIND or with KIND individual or org; a group is a card with
// KIND:group whose MEMBER values are the members' UIDs. Every card is
// written atomically with a fresh REV; what a card held that the program
// does not write stays as it was.

#include "contacts/VCard.h"
#include "core/system/ImportProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace orv {

struct AddressBookCard {
    QString path;
    VCard card;
    QDateTime fileTime;    // the file's modification time (UTC), as the folder lists it
    QDateTime fileTimeUtc; // the same, for cards without REV
    qint64 fileSize = -1; // with the time, tells whether the file changed since it was read

    bool isGroup() const;
    QString uid() const { return card.firstText(QStringLiteral("UID")); }
    // REV, or the file's time when the card has none; UTC.
    QDateTime modified() const;
};

class AddressBookFolder {
public:
    explicit AddressBookFolder(const QString &path);

    const QString &path() const { return path_; }
    // Whether the folder exists and takes new files.
    bool usable() const;
    // The largest card file read (a card with a photo stays far below).
    static constexpr qint64 kMaxCardBytes = 4 * 1024 * 1024;
    // Brings the cards up to date with the folder: files new or changed
    // since the last load (size or time) are read, removed ones forgotten,
    // the others kept as they are (a card not written yet is dropped). Only
    // regular files of the folder itself are read (no link, no device), each
    // up to kMaxCardBytes, UTF-8 or else Latin 1. A file that holds no vCard
    // is left out; its name and the reason go into *skipped, at every load.
    // False when the progress was cancelled: the cards read before stay.
    bool load(QStringList *skipped, const ImportProgress &progress = {});

    QList<AddressBookCard *> people();
    QList<AddressBookCard *> groups();
    AddressBookCard *findByUid(const QString &uid);
    AddressBookCard *findByPath(const QString &path);
    // Reads the card's file again, whatever its size and time say, so that
    // what is written next starts from what lies on disk now (a change made
    // outside that kept the file's size and time). False when the file
    // cannot be read as one card; the card then stays as it was.
    bool reread(AddressBookCard *card);
    // Gives a card without UID one and writes it, so that a contact can be
    // linked to it; false (with *error) when the card cannot be written.
    bool ensureUid(AddressBookCard *card, QString *error = nullptr);
    AddressBookCard *findGroup(const QString &name);
    // A new card (not written yet) with a fresh UID and its file name.
    AddressBookCard *newPerson();
    AddressBookCard *newGroup(const QString &name);
    // Writes the card with REV set to now (whole seconds, UTC), only into
    // the folder itself and never through a link at its name; the REV
    // written, or an invalid time with *error on failure.
    QDateTime write(AddressBookCard *card, QString *error = nullptr);
    // Deletes the card's file and forgets the card.
    bool remove(AddressBookCard *card);

    static QString revText(const QDateTime &utc);
    static QDateTime parseRev(const QString &text);

private:
    AddressBookCard *add(const QString &kind);

    struct SkippedFile {
        QDateTime time;
        qint64 size = -1;
        QString reason;
    };

    QString path_;
    std::vector<std::unique_ptr<AddressBookCard>> cards_;
    std::map<QString, SkippedFile> skipped_; // by path, not read again while unchanged
};

} // namespace orv
