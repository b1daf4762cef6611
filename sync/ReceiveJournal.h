#pragma once
// The records this station took in from its peers since the firm's last
// save, and those of its own it sent. A peer that was told a record
// arrived never sends it again, so the record must outlive a stop of this
// program before the next save (a crash, a power cut, a kill): every
// applied record is appended here, and the journal is flushed to the disk
// before any answer to it goes out; a record this station sends is here,
// flushed, before its block leaves, so that no peer holds a change its
// maker lost. The next save of the firm writes the stores and removes the
// journal with its commit; a start that finds one left over applies its
// records again, in order (a record that is already there is only
// replaced by itself, a later local version stays).
//
// The file is a sequence of blocks in the encoding of the sync protocol
// (header, sealed payload), sealed under keys drawn from the firm's sync
// secret, so that records of enciphered data files never lie in the clear
// beside them. Each run that appends first writes a block with a fresh
// salt; the records after it are sealed under a key drawn from that salt,
// with a counter as nonce. The payload of a record block is the sender's
// station number (one byte) and the record's archive as received.

#include "sync/SyncBlock.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace orv {

class ReceiveJournal {
public:
    struct Entry {
        qint64 sender = 0;
        SyncBlockHeader header;
        QByteArray archive;
    };
    // The file name in the data folder.
    static const QString &fileName();

    ReceiveJournal() = default;
    ~ReceiveJournal();
    ReceiveJournal(const ReceiveJournal &) = delete;
    ReceiveJournal &operator=(const ReceiveJournal &) = delete;

    // Empty: no journal (nothing is kept).
    void setPath(const QString &path);
    const QString &path() const { return path_; }
    bool isActive() const { return !path_.isEmpty(); }

    // Appends one applied record; it is written with the next flush().
    void append(const QByteArray &secret, qint64 sender, const SyncBlockHeader &header, QByteArrayView archive);
    // Writes what was appended and waits until it is on the disk. False
    // (error text set) when that failed; what was appended then stays
    // unflushed and is tried again with the next flush.
    bool flush(QString *error = nullptr);
    // Records appended in this run (flushed or not).
    qint64 appended() const { return appended_; }

    // Removes the file (a save has taken its records in).
    bool remove();

    // The records of a journal file, in order. A torn last block (a stop
    // while writing) or a block that does not open ends the list; `whole`
    // says whether the file was read to its end.
    static std::vector<Entry> read(const QString &path, const QByteArray &secret, bool *whole = nullptr);

private:
    bool open(QString *error);

    QString path_;
    int fd_ = -1;
    QByteArray pending_;
    QByteArray key_; // of the records after this run's salt block
    quint64 counter_ = 0;
    qint64 appended_ = 0;
};

} // namespace orv
