#pragma once
// The one road by which a document leaves the program: printed, mailed
// with its PDF, mailed as text, only issued (PDF filed), or saved as PDF.
// Before anything is drawn the document is checked, numbered, dated, its
// stock moved and booked and its customer updated; then its rows are built,
// shown in the preview window, the PDF filed under "PDFs/<title>.pdf" and
// handed to the printer, a chosen file or the mail program. Called by the
// document window's output actions and the document list's batch output.

#include "output/draw/RowsPdf.h"
#include "output/engine/OutputState.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace orv {

class ClFaktur;
class ClFormular;
class ClGraphic;

enum class FormOutputMode : int {
    Print = 0,
    MailPdf = 1,
    MailText = 2,
    InvoiceOnly = 3,
    SavePdf = 4,
};

// 0 a single document, 1 the first of a batch, 2 a later one.
enum class BatchPosition : int { Single = 0, First = 1, Later = 2 };

// What a batch of the document list sets for each of its documents.
struct BatchState {
    qint64 count = 1;     // documents in the batch (1 outside a batch)
    bool sendNow = false; // the batch mail dialog's send-now choice
    // When set, what stops one document's delivery is noted here instead of
    // a box each, for the batch's one summary.
    QStringList *problems = nullptr;
};

// What the output needs of parts built elsewhere: the row builder of the
// print formats, the page graphics, the booking and the refreshes of other
// windows. Installed by the entry point; tests install their own.
struct FakturOutputHooks {
    // Places the document's rows into o.printData; 0, or -1 when its format
    // could not be opened (reported by the builder).
    std::function<int(OutputState &o, qint64 fPos)> buildRows;
    // The letterheads of the document's format.
    std::function<Letterheads(qint64 fPos)> letterheads;
    // The expanded "#H" row of the document's format, when it has one.
    std::function<std::optional<QString>(OutputState &o, qint64 fPos)> subjectRow;
    // Booking at output (setting "SofortBuchen").
    std::function<void(qint64 fPos)> bookFaktur;
    std::function<void(qint64 fPos)> bookZahlung;
    // The document list: select the marked document's row, redraw.
    std::function<void(qint64 fPos)> markInList;
    std::function<void()> redrawList;
    // A contact changed by the output (its open editor shows it again).
    std::function<void(const Dict &person)> personChanged;
    // The network's check before numbers are given: false on a client cut
    // off from its server. Unset: the firm works alone and may give them.
    std::function<bool(const QString &what)> mayGiveNumbers;
};
FakturOutputHooks &fakturOutputHooks();

// Marks the document's row in the document list, and only that one.
void markFakturInList(ClFaktur &store, qint64 fPos);

// Builds the document's rows at the zoom, with the page count when the
// format asks for it. 0 or -1.
int buildFakturRows(OutputState &o, qint64 fPos, double zoom);

// 0 when done, -1 when a check refused or the user cancelled. The window
// is the document's open window, or null. *delivered tells whether the
// output reached its goal (printed, saved, mailed, filed).
int outputFaktur(ClFaktur &store, qint64 fPos, FormOutputMode mode, BatchPosition batch, ClFormular *window,
                 const BatchState &batchState = {}, bool *delivered = nullptr);

// Writes the PDF of the rows the preview holds into the PDF folder and
// delivers it; `o` holds the state those rows were built in (the mail
// modes build the mail text with it). True when the PDF folder is missing. *delivered tells whether the output reached
// its goal (printed, saved, mailed, filed).
bool writeFakturPdf(ClGraphic &preview, const QString &title, FormOutputMode mode, ClFaktur &store, qint64 fPos,
                    bool showPrintPanel, OutputState &o, const BatchState &batchState, bool *delivered = nullptr);

// Hands one mail to the mail program: 0, or -1 when it did not go out.
int mailFaktur(const QString &subject, const QString &body, const QString &recipientName, const QString &address,
               const QStringList &attachments, const BatchState &batchState);

} // namespace orv
