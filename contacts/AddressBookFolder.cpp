#include "contacts/AddressBookFolder.h"

#include "core/files/AtomicFile.h"
#include "core/files/BoundedRead.h"
#include "core/files/FileKind.h"
#include "core/files/TextFile.h"
#include "core/text/TextLimits.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QUuid>
#include <algorithm>
#include <map>
#include <optional>

namespace orv {

bool AddressBookCard::isGroup() const
{
    return card.firstText(QStringLiteral("KIND")).trimmed().compare(QLatin1String("group"), Qt::CaseInsensitive) == 0;
}

QDateTime AddressBookCard::modified() const
{
    const QDateTime rev = AddressBookFolder::parseRev(card.firstText(QStringLiteral("REV")));
    if (rev.isValid())
        return rev;
    // Kept in UTC when read: a conversion of local time per card would
    // look up the time zone each time.
    return fileTimeUtc;
}

AddressBookFolder::AddressBookFolder(const QString &path) : path_(path) {}

bool AddressBookFolder::usable() const
{
    const QFileInfo info(path_);
    return info.isDir() && info.isWritable();
}

namespace {

// The first text of the card longer than the contact's field it goes to
// may be: the note holds a free text, a picture or key its data (kept
// within the card's size); every other value is one line.
QString overlongProperty(const VCard &card)
{
    for (const VCardProperty &p : card.props) {
        if (p.name == QLatin1String("PHOTO") || p.name == QLatin1String("LOGO") || p.name == QLatin1String("SOUND") ||
            p.name == QLatin1String("KEY"))
            continue;
        const qsizetype limit = p.name == QLatin1String("NOTE") ? kMaxInputLongText : kMaxInputText;
        if (QString why = overlongText(p.name, p.value, limit); !why.isEmpty())
            return why;
    }
    return {};
}

// What lies at a card file's path, from one look: its kind, its time
// (UTC) and its size.
struct CardFileState {
    FileKind kind = FileKind::Missing;
    QDateTime modifiedUtc;
    qint64 size = -1;
};

CardFileState lookAtCardFile(const QString &path)
{
    CardFileState state;
    state.kind = fileKindAt(path, &state.modifiedUtc, &state.size);
    if (state.kind != FileKind::Regular) { // not read: time and size tell whether it changed
        const QFileInfo info(path);
        state.modifiedUtc = info.lastModified().toUTC();
        state.size = info.size();
    }
    return state;
}

// The one card of a file, or none with the reason.
std::optional<VCard> readCardFile(const QString &path, const CardFileState &state, QString *why)
{
    constexpr qint64 limit = AddressBookFolder::kMaxCardBytes;
    const auto tooLarge = [] { return QStringLiteral("größer als %1 MB").arg(limit / (1024 * 1024)); };
    std::optional<QByteArray> bytes;
    if (state.kind != FileKind::Regular) {
        *why = QStringLiteral("keine normale Datei");
    } else if (state.size > limit) {
        *why = tooLarge();
    } else if (bytes = readFileUpTo(path, limit, state.size); !bytes) {
        // Opened once more to say why it cannot be (or read after all).
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = readUpTo(file, limit);
        else
            *why = file.errorString();
    }
    std::optional<QList<VCard>> cards;
    if (bytes && bytes->size() > limit)
        *why = tooLarge();
    else if (bytes)
        cards = VCard::parseAll(decodeDetectedText(*bytes), why);
    // One person or group a file: a file of several cards is another tool's export.
    if (cards && cards->size() != 1) {
        *why = QStringLiteral("mehr als eine vCard in der Datei");
        return std::nullopt;
    }
    if (!cards)
        return std::nullopt;
    if (*why = overlongProperty(cards->first()); !why->isEmpty())
        return std::nullopt;
    return std::move(cards->first());
}

} // namespace

bool AddressBookFolder::load(QStringList *skipped, const ImportProgress &progress)
{
    // What was read before and is unchanged on disk (same size and time)
    // is kept; only new and changed files are read again.
    std::map<QString, std::unique_ptr<AddressBookCard>> known;
    for (auto &c : cards_)
        known[c->path] = std::move(c);
    cards_.clear();
    std::map<QString, SkippedFile> skippedBefore;
    skippedBefore.swap(skipped_);
    // Only regular files of the folder itself: a link (to a device, to a
    // file elsewhere) is neither read nor later written through. The names
    // are told by their ending here, not by a pattern per file.
    // Paths as the folder's QDir makes them (a doubled slash at its end goes).
    QDir dir(path_);
    dir.setFilter(QDir::Files | QDir::NoSymLinks | QDir::System);
    std::vector<std::pair<QString, QString>> files; // name, path
    for (QDirIterator it(dir); it.hasNext();) {
        QString path = it.next();
        if (QString name = it.fileName(); name.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
            files.emplace_back(std::move(name), std::move(path));
    }
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const qsizetype count = qsizetype(files.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (!progress.advance(i, count)) {
            // Cancelled: what was read before stays as it was.
            for (auto &[path, card] : known)
                if (card)
                    cards_.push_back(std::move(card));
            skippedBefore.merge(skipped_);
            skipped_.swap(skippedBefore);
            return false;
        }
        const auto &[name, path] = files.at(size_t(i));
        const CardFileState state = lookAtCardFile(path);
        const QDateTime &time = state.modifiedUtc;
        const qint64 size = state.size;
        if (auto it = known.find(path);
            it != known.end() && it->second->fileTime == time && it->second->fileSize == size) {
            cards_.push_back(std::move(it->second));
            continue;
        }
        QString why;
        if (auto it = skippedBefore.find(path);
            it != skippedBefore.end() && it->second.time == time && it->second.size == size) {
            why = it->second.reason;
        } else if (std::optional<VCard> card = readCardFile(path, state, &why)) {
            known.erase(path); // the card as it was read before
            auto entry = std::make_unique<AddressBookCard>();
            entry->path = path;
            entry->card = std::move(*card);
            entry->fileTime = time;
            entry->fileTimeUtc = time;
            entry->fileSize = size;
            cards_.push_back(std::move(entry));
            continue;
        }
        skipped_[path] = {time, size, why};
        if (skipped)
            *skipped << QStringLiteral("%1 (%2)").arg(name, why);
    }
    return true;
}

bool AddressBookFolder::reread(AddressBookCard *card)
{
    const CardFileState state = lookAtCardFile(card->path);
    QString why;
    std::optional<VCard> fresh = readCardFile(card->path, state, &why);
    if (!fresh)
        return false;
    card->card = std::move(*fresh);
    card->fileTime = state.modifiedUtc;
    card->fileTimeUtc = state.modifiedUtc;
    card->fileSize = state.size;
    return true;
}

QList<AddressBookCard *> AddressBookFolder::people()
{
    QList<AddressBookCard *> out;
    for (const auto &c : cards_)
        if (!c->isGroup())
            out << c.get();
    return out;
}

QList<AddressBookCard *> AddressBookFolder::groups()
{
    QList<AddressBookCard *> out;
    for (const auto &c : cards_)
        if (c->isGroup())
            out << c.get();
    return out;
}

AddressBookCard *AddressBookFolder::findByUid(const QString &uid)
{
    if (uid.isEmpty())
        return nullptr;
    for (const auto &c : cards_)
        if (c->uid() == uid)
            return c.get();
    return nullptr;
}

AddressBookCard *AddressBookFolder::findByPath(const QString &path)
{
    for (const auto &c : cards_)
        if (c->path == path)
            return c.get();
    return nullptr;
}

bool AddressBookFolder::ensureUid(AddressBookCard *card, QString *error)
{
    if (!card->uid().trimmed().isEmpty())
        return true;
    // What the file holds now is what is written back with the UID.
    reread(card);
    if (!card->uid().trimmed().isEmpty())
        return true;
    card->card.setRaw(QStringLiteral("UID"),
                      QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces));
    return write(card, error).isValid();
}

AddressBookCard *AddressBookFolder::findGroup(const QString &name)
{
    for (AddressBookCard *c : groups())
        if (c->card.firstText(QStringLiteral("FN")) == name)
            return c;
    return nullptr;
}

AddressBookCard *AddressBookFolder::add(const QString &kind)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto card = std::make_unique<AddressBookCard>();
    card->path = QDir(path_).filePath(id + QStringLiteral(".vcf"));
    card->card.setRaw(QStringLiteral("VERSION"), QStringLiteral("4.0"));
    card->card.setRaw(QStringLiteral("UID"), QStringLiteral("urn:uuid:") + id);
    card->card.setRaw(QStringLiteral("KIND"), kind);
    cards_.push_back(std::move(card));
    return cards_.back().get();
}

AddressBookCard *AddressBookFolder::newPerson() { return add(QStringLiteral("individual")); }

AddressBookCard *AddressBookFolder::newGroup(const QString &name)
{
    AddressBookCard *c = add(QStringLiteral("group"));
    c->card.setText(QStringLiteral("FN"), name);
    return c;
}

QDateTime AddressBookFolder::write(AddressBookCard *card, QString *error)
{
    // A card is written only as a file of the folder itself, and a link
    // lying at its name is replaced, never written through.
    if (QFileInfo(card->path).absolutePath() != QDir(path_).absolutePath()) {
        if (error)
            *error = QStringLiteral("die Datei liegt nicht im Adressbuch-Ordner");
        return {};
    }
    QDateTime now = QDateTime::currentDateTimeUtc();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
    card->card.setRaw(QStringLiteral("REV"), revText(now));
    if (replaceFileAtDataName(card->path, card->card.serialize().toUtf8(), error) != 0) {
        card->fileSize = -1; // read again: the file is not what the card holds now
        return {};
    }
    // The file as written is what the next load finds unchanged.
    const QFileInfo info(card->path);
    card->fileTime = info.lastModified().toUTC();
    card->fileTimeUtc = card->fileTime;
    card->fileSize = info.size();
    return now;
}

bool AddressBookFolder::remove(AddressBookCard *card)
{
    const bool removed = QFile::remove(card->path);
    std::erase_if(cards_, [card](const std::unique_ptr<AddressBookCard> &c) { return c.get() == card; });
    return removed;
}

QString AddressBookFolder::revText(const QDateTime &utc)
{
    return utc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

namespace {

// The common forms "20260316T101500Z" and "2026-03-16T10:15:00Z" (also
// without the "Z") read digit by digit: the general reader goes through the
// local time zone, which costs a file lookup per card.
QDateTime plainRev(const QString &text)
{
    const QStringView t = text.endsWith(u'Z') ? QStringView(text).chopped(1) : QStringView(text);
    QString digits;
    if (t.size() == 15 && t.at(8) == u'T') { // basic
        digits = t.left(8).toString() + t.mid(9).toString();
    } else if (t.size() == 19 && t.at(4) == u'-' && t.at(7) == u'-' && t.at(10) == u'T' && t.at(13) == u':' &&
               t.at(16) == u':') { // extended
        for (const QChar c : t)
            if (c.isDigit())
                digits += c;
    }
    if (digits.size() != 14)
        return {};
    for (const QChar c : std::as_const(digits))
        if (c < u'0' || c > u'9')
            return {};
    const auto part = [&digits](int from, int n) { return QStringView(digits).mid(from, n).toInt(); };
    const QDate date(part(0, 4), part(4, 2), part(6, 2));
    const QTime time(part(8, 2), part(10, 2), part(12, 2));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

QDateTime AddressBookFolder::parseRev(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    if (const QDateTime plain = plainRev(t); plain.isValid())
        return plain;
    for (const char *format :
         {"yyyyMMdd'T'HHmmss'Z'", "yyyy-MM-dd'T'HH:mm:ss'Z'", "yyyyMMdd'T'HHmmss", "yyyy-MM-dd'T'HH:mm:ss"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) {
            d.setTimeZone(QTimeZone::utc());
            return d;
        }
    }
    // Other forms (with fractions or offsets) through the ISO reader.
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    return iso.isValid() ? iso.toUTC() : QDateTime();
}

} // namespace orv
