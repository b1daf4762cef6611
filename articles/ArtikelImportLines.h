#pragma once
// The lines of the two article imports, read into typed values before they
// touch an article: the separated text file (14 fields, or 3 fields when
// lines are matched to articles by number) and the Datanorm records A, B
// and P of a supplier. A field that holds text where a number belongs is
// named in `unreadable` and read as 0, so the import can report the line.

#include "core/text/TextHelpers.h"

#include <QString>
#include <QStringList>
#include <array>

namespace orv {

struct ArticleTextLine {
    QString bezeich;
    std::array<qint64, 3> vk{};       // VK1 to VK3, hundredths
    qint64 ek = 0;                    // purchase price, hundredths
    std::array<qint64, 2> vkAnzahl{}; // minimum quantities of VK2 and VK3, hundredths of a piece
    qint64 vatRate = 0;               // hundredths of a percent
    QString nr, bestellNr, liefNr;
    qint64 bestand = 0, sollMan = 0; // hundredths of a piece
    QStringList unreadable;
};
// The 14 fields of a line (separator `g.fieldSeparator`).
ArticleTextLine readArticleTextLine(const QString &text, TextRange line);

struct ArticleMatchLine {
    QString nr, bezeich;
    qint64 ek = 0; // the field is already in hundredths
    QStringList unreadable;
};
// The 3 fields of a line matched by number (separator tab).
ArticleMatchLine readArticleMatchLine(const QString &text, TextRange line);

struct DatanormRecord {
    enum class Kind { A, B, P, Other };
    struct Price {
        QString nr;
        int kind = 0; // 1 sale price, 2 purchase price
        qint64 price = 0;
        bool readable = true; // kind and price were numbers
    };
    Kind kind = Kind::Other;
    QString nr;                  // A, B: article number
    QString text1, text2;        // A: short texts
    int priceKind = 0;           // A
    qint64 priceUnit = 0;        // A: 10, 100, 1000, or 0 to leave it
    QString unit;                // A
    qint64 price = 0;            // A: hundredths
    QString ean;                 // B
    std::array<Price, 3> prices; // P
    QStringList unreadable;
};
// One Datanorm line; the import sets the separator ";" first.
DatanormRecord readDatanormRecord(const QString &text, TextRange line);

} // namespace orv
