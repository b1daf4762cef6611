#pragma once
// The state of the one output being built: the page geometry, the loaded
// format, the current page and height, the continuation of multi-line
// values and the records the value providers read. An output creates one
// OutputState and hands it to every engine function; there is one output
// in progress at a time, so nothing else keeps engine state.

#include "core/record/Value.h"
#include "core/time/TimeBase.h"
#include "output/engine/PrintData.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace orv {

inline constexpr double kPointsPerMm = 2.8346457;

struct ProviderName;

// The records the value providers read; set by the output before it
// places the rows of a record, reset at every opening.
struct FormContext {
    Dict person;
    qint64 billingAddressLink = -1;
    qint64 deliveryAddressLink = -1;
    Dict person2;
    Dict person3;
    Dict employee;
    Dict article;
    Dict line;
    qint64 documentIndex = -1;
    qint64 booking = -1;
    qint64 bookingRule = -1;
    qint64 account = -1;
    qint64 accountGroup = -1;
    qint64 vatSlot = -1;
    qint64 asset = -1;
    qint64 moduleRecord = -1;
};

// The bicycle-trade statement being printed, set by that module.
struct StatementValues {
    qint64 settlementNumber = 0;
    DayNumber printDate = 0;
    DayNumber valueDate = 0;
    qint64 grossSum = 0;      // Amount
    qint64 discountedSum = 0; // Amount
    qint64 supplierSum = 0;   // Amount, of the supplier block being placed
    // Records the statement settles; they show its number and print date
    // before these are written back.
    QList<qint64> settling;
};

// The values of the document line or total being placed, written by the
// document rows and read by the document and line placeholders. Amounts in
// hundredths of the output's currency; the Exact prices in currency units.
struct DocumentValues {
    std::optional<QString> docText; // name of the text line while its "#T" row is placed
    qint64 unitPriceUndiscounted = 0;
    double unitPriceUndiscountedExact = 0.0;
    qint64 pricePerUnit = 0;
    qint64 unitPrice = 0;
    double unitPriceExact = 0.0;
    qint64 lineTotal = 0;
    double lineWeight = 0.0;
    double lineVolume = 0.0;
    qint64 lineDays = 0;
    qint64 stockRest = 0;       // hundredths
    qint64 discountBase = 0;    // gross sum of the lines the document discount applies to
    qint64 subTotal = 0;        // sum of the lines since the last sub-total row
    qint64 serviceQuantity = 0; // hundredths, lines whose article is a service
    qint64 totalBeforeDiscount = 0;
    std::optional<qint64> documentDiscount; // while the "#R" row is placed: its discount as the rows show it
    qint64 sumLiter = 0, sumLiters = 0;     // hundredths, bundle module
    qint64 sumEnergy = 0, sumEnergies = 0;  // amounts, bundle module
    std::array<qint64, 5> oilQuantities{};
    bool vatDiffers = false; // a line's VAT rate differs from its article's
};

// A text value broken into the lines of its column (the "U" option of a
// text): what is still to print on the continuation lines of its row, in
// its font and at its place. The row's other values print on its first line
// only.
struct WrappedValue {
    QString rest;
    Dict attributes;        // the format's at the placeholder's "<"
    qsizetype columns = 0;  // the width in columns
    int column = kNoColumn; // the placeholder's column result, for the plain line
    VarPlacement placement = VarPlacement::Follow;
    double x = 0.0, y = 0.0;
};

struct OutputState {
    // page geometry (millimetres unless said otherwise)
    double borderLeft = 0.0, borderRight = 0.0, borderTop = 0.0, borderBottom = 20.0;
    double ainfoWidth = 150.0;
    double textLeft = 0.0;
    double textWidth = 0.0;
    double pageHeight = 0.0; // points
    double linesPerInch = 0.0;
    double paperWidth = 595.0, paperHeight = 842.0; // points
    double formZoom = 1.0;
    bool sameLineDistance = false; // preference "sameLinedistance"
    double posX = -1.0, posY = -1.0;

    // the loaded format
    AttrString attriLayout;
    bool formatLoaded = false;
    QString formatPath;
    QString *textBuffer = nullptr; // when set, the plain text of every placed row

    // output state
    qint64 posCounter = 0;
    std::optional<AttrString> valueOverride;
    std::optional<AttrString> pendingText;
    bool continueRow = false;
    QList<WrappedValue> wrapped;             // continuing on the next lines of the row being placed
    std::optional<WrappedValue> wrapStarted; // by the text writer, for the item being added
    bool expandingIntoRow = false;           // the placeholder's value goes into a row record
    // A document's rows: a row of contact values only ("#K<KNAME2>") that
    // all come out empty is left out, so an address has no blank line
    // where the contact lacks a value. Lists keep such rows: their labels
    // keep their height.
    bool dropEmptyContactRows = false;
    // A text whose placeholders are filled in already: a "<" in its rows is
    // text (the page rows placed meanwhile are expanded as ever).
    const AttrString *filledText = nullptr;
    // The carry-over once a row's first line is placed, for its
    // continuation lines: that line's amount already stands on its page.
    std::optional<qint64> carryAfterFirstLine;
    bool euroMode = true;
    bool mailTextOnly = false;
    bool measuring = false;
    qint64 carrySum = 0;
    qint64 listSum = 0, listSumNeg = 0;
    qint64 listPos = 0;
    bool placeRowOff = false;
    bool rowMissingReported = false;
    bool centreColumn = false;
    qsizetype placeholderAt = 0; // position of the "<" being expanded in attriLayout
    qint64 pageCount = 0;        // 0 not counted, -1 asked for by the format
    qint64 page = 0;
    double usedHeight = 0.0; // points
    double footerReserve = 0.0;
    qint64 contentRowsOnPage = 0; // rows other than page rows on the current page
    qint64 longWidth = 0;
    qint64 runningSum = 0;
    double lineHeight = 0.0;
    qint64 textIndentColumns = 0;
    PrintData printData;
    FormContext context;
    StatementValues statement;
    DocumentValues doc;
    qint64 lineQuantity = 0; // hundredths: the quantity of the line or record being output
    // Names an output brings for its own rows, asked after the providers.
    QList<const QList<ProviderName> *> outputNames;

    // Recomputes the usable page height from the paper and the top and bottom margins.
    void updatePageHeight() { pageHeight = paperHeight - (borderTop + borderBottom) * kPointsPerMm; }
};

void clearFormContext(OutputState &o);

} // namespace orv
