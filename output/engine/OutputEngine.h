#pragma once
// The output engine: opening a print format, placing its rows on pages and
// expanding their placeholders into printData and a plain text. Every
// function works on the one OutputState of the output in progress.

#include "output/engine/OutputState.h"

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <functional>

namespace orv {

// ---- opening a format ----
struct OpenFormatResult {
    enum Status { Failed = -1, Ready = 0, ReadyWithReplacement = 1 };
    Status status = Failed;
    QString replacementPath; // the file the user chose instead of a missing one
    bool ready() const { return status != Failed; }
};

// The file panel offered when a format file is missing: (title, folder
// preference key, file types) → the chosen path, or empty when cancelled.
// Installed by the window layer; without one a missing file fails.
using FormatFilePicker = std::function<QString(const QString &title)>;
void setFormatFilePicker(FormatFilePicker picker);

// Loads the format from the file at path, or from attributedFormat when
// given, resets the state and measures the footer reserve.
OpenFormatResult openFormat(OutputState &o, const QString &path, const QString &kindName, qint64 formatNumber,
                            const AttrString *attributedFormat = nullptr);

// The paper of the output in points (595 x 842 unless the user set up the
// page), as printing and PDF need it; deliberately not QPageSize::A4, whose
// millimetre size rounds to other points.
inline QPageSize paperPageSize(const OutputState &o)
{
    return QPageSize(QSizeF(o.paperWidth, o.paperHeight), QPageSize::Point);
}

// ---- placing rows ----
enum class RowMode { Optional = 0, Required = 1, OptionalReportMissing = 2 };

// Places every row of the code; 0, or -1 for an error or a missing row.
int place_row(OutputState &o, const QString &code, RowMode mode, char16_t kind, qint64 objectIndex);
// Expands and places one row of the loaded format with its page break.
int outputRow(OutputState &o, qsizetype start, qsizetype length, bool pageRow, char16_t kind, qint64 objectIndex);
// The same for a row of another text (the additional texts of a document):
// the page rows of a break still come from the loaded format.
int outputTextRow(OutputState &o, const AttrString &text, qsizetype start, qsizetype length, bool pageRow,
                  char16_t kind, qint64 objectIndex);
void addRowRecord(OutputState &o, char16_t kind, qint64 objectIndex, double height);
void newPage(OutputState &o);
// Places the rows of the code for a rich text of a record; -1 without text.
int placeObjectRow(OutputState &o, const std::optional<AttrString> &text, const QString &code, char16_t kind,
                   qint64 objectIndex);

// Builds an output twice when its format asks for the page count
// ("<SEITEN"): the second pass writes the real total.
int buildWithPageCount(OutputState &o, const std::function<int(OutputState &)> &build);

// ---- expanding ----
// Expands [start, start + length) of the text into the plain line and,
// with a record index of 0 or more, into that record of printData.
void expandRow(OutputState &o, const AttrString &text, qsizetype start, qsizetype length, QString &plainLine,
               qint64 recordIndex);
// The placeholder at the "<" at pos: its length (0 when no provider knows
// it), its value and its column.
qsizetype expandPlaceholder(OutputState &o, const AttrString &text, qsizetype pos, qint64 recordIndex,
                            AttrString &value, int &column);
void addRowItem(OutputState &o, const AttrString &text, VarPlacement placement, qint64 recordIndex, double x, double y);
// The general text expansion (mail texts, salutations, subjects): the
// plain text of a text with its placeholders filled in.
QString expandText(OutputState &o, const AttrString &text);

} // namespace orv
