#pragma once
// Reads a written PDF back with poppler's tools (pdfinfo, pdffonts,
// pdftotext), so tests check the file a user gets, not only the rows.

#include <QList>
#include <QString>
#include <QStringList>

namespace orv::test {

struct PdfWord {
    int page = 0; // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0; // points, y down from the top
};

struct PdfFont {
    QString name;
    QString type;
    bool embedded = false;
};

int pdfPageCount(const QString &path);
// "595 x 842" for A4 portrait as pdfinfo reports it (first page).
QString pdfPageSize(const QString &path);
QList<PdfFont> pdfFonts(const QString &path);
QList<PdfWord> pdfWords(const QString &path);
// The first word with the text, on any page; a word with page -1 when none.
PdfWord pdfWord(const QList<PdfWord> &words, const QString &text);
// The text of the file as `pdftotext -layout` gives it.
QString pdfLayoutText(const QString &path);

} // namespace orv::test
