#pragma once
// The actions of the document list on its marked rows (the displayed rows
// whose record carries the mark bit, in display order): new documents and
// letters, the header editor, delete, open, copy, closing documents with
// their bookings and stock moves, the groups and kind colours, merging,
// the receivables, the checks before a bank hand-over and the batch output
// (print, PDF, mail) with one progress window and one summary at the end.
// What it needs of other windows (the contact list's marked contact, the
// article list, the document windows) comes through the members below,
// set at start-up.

#include "core/record/Value.h"
#include "documents/ui/FakturOutput.h"
#include "output/documents/CsvExports.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace orv {

class ClFaktur;
class ClFakturList;
class ClEMailBetreff;
class ClListbox;

class FakturListActions : public QObject {
    Q_OBJECT
public:
    explicit FakturListActions(ClFakturList *list);
    ~FakturListActions() override;

    // ---- what the actions ask of others ----
    // The first marked contact of the contact list (null when none).
    std::function<Dict()> markedContact;
    std::function<void()> openArticleList;
    std::function<void()> closeDocumentWindows;

    // The record indexes of the marked rows, in display order.
    QList<qint64> markedIndexes() const;

    // A new document (letter: kind 10, else "StartStatus") for the marked
    // contact, opened in its window; its index, -1 when none was made.
    qint64 openFormular(bool isLetter);
    void newEntry();
    void editEntry(bool option);
    void deleteEntry();
    void takeEntry();
    void duplizieren();
    // Closes the marked documents (booking and stock as closeFaktur does).
    void erledigen();
    void setGroup();
    // The colour panel for the kind of the first marked document.
    void changeColor();
    void setKindColor(int kind, const QColor &color);
    void showForderungen();
    void zusammenfassen();
    // The checks before a bank hand-over: the documents still marked after
    // them, counted as debits and transfers.
    void sendBankX();
    // Prints, mails or files the marked documents: 0, or -1 when the batch
    // was stopped before anything was output.
    int stapelausgabe(FormOutputMode mode);
    // The summary the last batch showed.
    QString lastSummary;
    // Writes the marked documents into a CSV file of the kind, named in a
    // save panel (UTF-8 with byte-order mark): 0, or -1 when cancelled or
    // not written.
    int exportCsv(CsvExportKind kind);

private:
    void addMenuItems();
    void resort();
    ClFaktur &store() const;

    ClFakturList *list_;
    ClListbox *groupBox_ = nullptr;
    ClEMailBetreff *emailBetreff_ = nullptr; // the batch mail's subject dialog
};

// The list's actions for the program, with their menu items.
FakturListActions *installFakturListActions(ClFakturList *list);

} // namespace orv
