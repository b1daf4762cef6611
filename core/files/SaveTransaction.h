#pragma once
// Replacing several files of one folder all or nothing: the firm's
// preferences and data files must always belong to the same save (a data
// password, for one, is checked across all of them).
//
// Every file is first written to its temporary file beside the target and
// flushed to disk (`stage`). Only when all are written does `commit` write
// the journal (the list of renames about to happen, itself flushed), move
// each file into place (keeping its ".old" copy when asked) and remove the
// journal. A failure before the journal removes the temporary files and
// leaves every old file. A stop between two renames leaves the journal and
// the temporary files not yet moved: `finishInterruptedSave`, run at the
// next start under the folder's lock, moves them into place, so the folder
// holds the whole new save. The journal format is in docs/file-formats.md.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace orv {

class AtomicFileWriter;

inline const QString kSaveJournalName = QStringLiteral(".Sicherung.journal");

class SaveTransaction {
public:
    // All files staged must lie directly in this folder.
    explicit SaveTransaction(QString folder);
    ~SaveTransaction(); // removes what was staged and not committed
    SaveTransaction(const SaveTransaction &) = delete;
    SaveTransaction &operator=(const SaveTransaction &) = delete;

    // Writes the bytes for the file of that name to its temporary file and
    // flushes them. 0, or -1 with `error` saying why (nothing moved).
    int stage(const QString &name, const QByteArray &bytes, bool keepOld, QString *error = nullptr);
    // The same with the content written by `write` into the opened
    // temporary file: a large data file goes to the disk as it is made,
    // without a copy of it in memory. `write` answers 0 or -1 (then with
    // `error` set, or empty when it told the user itself).
    using StageWrite = std::function<int(AtomicFileWriter &writer, QString *error)>;
    int stage(const QString &name, const StageWrite &write, bool keepOld, QString *error = nullptr);
    // A file of the folder that the new save makes obsolete (a journal of
    // what the staged files now hold): it goes with the commit, after the
    // last file is in place and before the commit's journal, so it is gone
    // exactly when the new files are in place, also when a stop interrupts
    // the commit and the next start finishes it.
    void removeWithCommit(const QString &name) { removals_.append(name); }
    // Moves every staged file into place. 0, or -1 with `error`: before the
    // first rename nothing changed; a failed rename later leaves the
    // journal for the next start (`partlyCommitted`). A journal already in
    // the folder (a save not yet finished) is never replaced: the commit
    // then changes nothing and fails.
    int commit(QString *error = nullptr);
    // The last commit failed after moving some files into place: the folder
    // holds part of the new save, the journal the rest.
    bool partlyCommitted() const { return partlyCommitted_; }
    // Removes every temporary file; nothing in the folder changes.
    void cancel();

    qsizetype stagedCount() const { return qsizetype(staged_.size()); }

private:
    // A commit stopped after some renames: the temporary files not yet
    // moved stay for the journal.
    void leaveForNextStart();

    struct Staged {
        QString name;
        bool keepOld;
        std::unique_ptr<AtomicFileWriter> writer;
    };
    QString folder_;
    std::vector<Staged> staged_;
    QStringList removals_;
    bool partlyCommitted_ = false;
};

// At a start, under the folder's lock: completes a commit that a stop
// interrupted, from the journal. Only files of the given names and their
// temporary files are touched. The number of files moved into place now,
// 0 without a journal, -1 when the journal could not be carried out (it
// stays, the message is in `error`).
int finishInterruptedSave(const QString &folder, const QStringList &ownNames, QString *error = nullptr);

// Tests: asked before each rename of a commit (the journal is written) with
// the number done so far, and once more before the files the commit
// removes; answering false stops the commit there as a crash would
// (journal and the remaining temporary files stay). nullptr removes the
// hook.
void setCommitStopHook(std::function<bool(int renamed)> hook);

} // namespace orv
