#include "core/files/SaveTransaction.h"

#include "core/files/AtomicFile.h"
#include "core/files/FailWith.h"
#include "core/files/FileKind.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

const QByteArray kJournalHeader = QByteArrayLiteral("Orvidan-Sicherung 1");

std::function<bool(int)> &stopHook()
{
    static std::function<bool(int)> hook;
    return hook;
}

// One line of the journal: whether the old file stays as ".old", the
// temporary file and the file it replaces, all names inside the folder.
struct Rename {
    bool keepOld = false;
    QString temp;
    QString target;
};

// A line "x\t<name>": a file the save removes once every file is in place.
constexpr char kRemoveMark[] = "x";

QByteArray journalText(const std::vector<Rename> &renames, const QStringList &removals)
{
    QByteArray text = kJournalHeader + '\n';
    for (const Rename &r : renames)
        text += (r.keepOld ? "1\t" : "0\t") + r.temp.toUtf8() + '\t' + r.target.toUtf8() + '\n';
    for (const QString &name : removals)
        text += QByteArray(kRemoveMark) + '\t' + name.toUtf8() + '\n';
    return text;
}

// Removes the files a save made obsolete; false when one stays.
bool removeObsolete(const QString &folder, const QStringList &names, QString *error)
{
    for (const QString &name : names) {
        const QString path = folder + name;
        if (fileKindAt(path) == FileKind::Missing)
            continue;
        if (QFileInfo(path).isSymLink() || fileKindAt(path) != FileKind::Regular)
            return failWith(error, QStringLiteral("\"%1\" ist keine normale Datei").arg(name));
        if (!QFile::remove(path))
            return failWith(error, QStringLiteral("\"%1\" kann nicht entfernt werden").arg(name));
    }
    if (!names.isEmpty())
        syncFolderOf(folder + names.first());
    return true;
}

bool isPlainName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != u".." && name != u".";
}

// The renames of a journal, checked: only our own files and their own
// temporary files, nothing outside the folder.
bool parseJournal(const QByteArray &text, const QStringList &ownNames, std::vector<Rename> *renames,
                  QStringList *removals, QString *error)
{
    const QList<QByteArray> lines = text.split('\n');
    if (lines.isEmpty() || lines.first() != kJournalHeader)
        return failWith(error, QStringLiteral("unbekanntes Format"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() == 2 && fields[0] == kRemoveMark) {
            const QString name = QString::fromUtf8(fields[1]);
            if (!isPlainName(name) || !ownNames.contains(name))
                return failWith(error, QStringLiteral("Zeile %1 nennt eine fremde Datei").arg(i + 1));
            removals->append(name);
            continue;
        }
        if (fields.size() != 3 || (fields[0] != "0" && fields[0] != "1"))
            return failWith(error, QStringLiteral("Zeile %1 ist unlesbar").arg(i + 1));
        Rename r{fields[0] == "1", QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])};
        if (!isPlainName(r.temp) || !isPlainName(r.target) || !ownNames.contains(r.target))
            return failWith(error, QStringLiteral("Zeile %1 nennt eine fremde Datei").arg(i + 1));
        // A commit names each file once; a second move would push the
        // replaced original out of its ".old" copy.
        for (const Rename &earlier : *renames)
            if (earlier.target == r.target)
                return failWith(error, QStringLiteral("Zeile %1 nennt \"%2\" zweimal").arg(i + 1).arg(r.target));
        renames->push_back(r);
    }
    return true;
}

} // namespace

SaveTransaction::SaveTransaction(QString folder) : folder_(std::move(folder))
{
    if (!folder_.endsWith(u'/'))
        folder_ += u'/';
}

SaveTransaction::~SaveTransaction() { cancel(); }

int SaveTransaction::stage(const QString &name, const QByteArray &bytes, bool keepOld, QString *error)
{
    return stage(
        name, [&bytes](AtomicFileWriter &w, QString *e) { return w.write(bytes.constData(), bytes.size(), e); },
        keepOld, error);
}

int SaveTransaction::stage(const QString &name, const StageWrite &write, bool keepOld, QString *error)
{
    auto writer = std::make_unique<AtomicFileWriter>(folder_ + name);
    if (writer->open(error) != 0 || write(*writer, error) != 0 || writer->prepare(error) != 0)
        return -1;
    staged_.push_back({name, keepOld, std::move(writer)});
    return 0;
}

int SaveTransaction::commit(QString *error)
{
    if (staged_.empty() && removals_.isEmpty())
        return 0;
    std::vector<Rename> renames;
    for (const Staged &s : staged_)
        renames.push_back({s.keepOld, QFileInfo(s.writer->tempPath()).fileName(), s.name});
    partlyCommitted_ = false;
    const QString journal = folder_ + kSaveJournalName;
    // A pending journal holds the only record of a save half moved into
    // place: it must be finished first, never written over.
    if (fileKindAt(journal) != FileKind::Missing) {
        failWith(error, QStringLiteral("ein früheres Sichern ist nicht abgeschlossen"));
        cancel();
        return -1;
    }
    // The journal is on disk before the first rename, so a stop from here
    // on is finished at the next start.
    if (replaceFileAtomically(journal, journalText(renames, removals_), error) != 0) {
        cancel();
        return -1;
    }
    int renamed = 0;
    for (Staged &s : staged_) {
        if (stopHook() && !stopHook()(renamed)) {
            partlyCommitted_ = renamed > 0;
            leaveForNextStart();
            failWith(error, QStringLiteral("interrupted"));
            return -1;
        }
        // The writer's path: a link to a regular file is replaced at its target.
        if (moveIntoPlace(s.writer->tempPath(), s.writer->path(), s.keepOld, error) != 0) {
            if (renamed > 0) {
                // Some files hold the new save already: the journal and the
                // files not yet moved let the next start complete it.
                partlyCommitted_ = true;
                leaveForNextStart();
                return -1;
            }
            cancel(); // nothing moved: the folder holds the old save
            QFile::remove(journal);
            syncFolderOf(journal);
            return -1;
        }
        s.writer->forget(); // moved: no longer a temporary file to remove
        ++renamed;
    }
    staged_.clear();
    if (!removals_.isEmpty()) {
        if (stopHook() && !stopHook()(renamed)) {
            partlyCommitted_ = true;
            failWith(error, QStringLiteral("interrupted"));
            return -1;
        }
        // The journal stays when one cannot go: the next save or start
        // tries again, and nothing replays over the files now in place.
        if (!removeObsolete(folder_, removals_, error)) {
            partlyCommitted_ = true;
            return -1;
        }
    }
    QFile::remove(journal);
    syncFolderOf(journal);
    return 0;
}

void SaveTransaction::leaveForNextStart()
{
    for (Staged &s : staged_)
        s.writer->forget();
    staged_.clear();
}

void SaveTransaction::cancel()
{
    // Each writer removes its temporary file.
    staged_.clear();
}

int finishInterruptedSave(const QString &folder, const QStringList &ownNames, QString *error)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    const QString journal = base + kSaveJournalName;
    switch (fileKindAt(journal)) {
    case FileKind::Missing: return 0;
    case FileKind::Other: failWith(error, QStringLiteral("keine normale Datei")); return -1;
    case FileKind::Regular: break;
    }
    QFile file(journal);
    if (!file.open(QIODevice::ReadOnly)) {
        failWith(error, file.errorString());
        return -1;
    }
    std::vector<Rename> renames;
    QStringList removals;
    if (!parseJournal(file.readAll(), ownNames, &renames, &removals, error))
        return -1;
    file.close();
    // Every temporary file the journal names was complete on disk before
    // the journal was written: those still there are moved into place, in
    // the journal's order; the others were moved before the stop.
    // A data file that is a link to a regular file was written beside the
    // link's target, as the writer does; the temporary file must be one of
    // that target's.
    struct Move {
        QString temp;
        QString target;
        bool keepOld;
    };
    std::vector<Move> moves;
    for (qsizetype i = 0; i < qsizetype(renames.size()); ++i) {
        const Rename &r = renames[size_t(i)];
        if (fileKindAt(base + r.target) == FileKind::Other) {
            failWith(error, QStringLiteral("\"%1\" ist keine normale Datei").arg(r.target));
            return -1;
        }
        const QFileInfo target(replaceTargetOf(base + r.target));
        if (!isStaleTempName(r.temp, target.fileName())) {
            failWith(error, QStringLiteral("Zeile %1 nennt eine fremde Datei").arg(i + 2));
            return -1;
        }
        moves.push_back({target.absolutePath() + u'/' + r.temp, target.absoluteFilePath(), r.keepOld});
    }
    int moved = 0;
    for (const Move &m : moves) {
        // Moved before the stop; a link in its place is none of ours.
        if (QFileInfo(m.temp).isSymLink() || fileKindAt(m.temp) != FileKind::Regular)
            continue;
        if (moveIntoPlace(m.temp, m.target, m.keepOld, error) != 0)
            return -1;
        ++moved;
    }
    if (!removeObsolete(base, removals, error))
        return -1;
    QFile::remove(journal);
    syncFolderOf(journal);
    return moved;
}

void setCommitStopHook(std::function<bool(int)> hook) { stopHook() = std::move(hook); }

} // namespace orv
