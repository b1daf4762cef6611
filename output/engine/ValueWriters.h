#pragma once
// The value writers through which every provider writes its values: they
// read the placeholder's options, format the value and report how many
// characters the placeholder takes and where its value goes.

#include "core/time/TimeBase.h"
#include "output/engine/OutputState.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace orv {

// One placeholder being expanded.
struct Placeholder {
    QStringView text;                   // the format from the "<" to its end
    const AttrString *format = nullptr; // the text the placeholder stands in
    qsizetype at = 0;                   // position of the "<" in it
    QString value;                      // the plain value (out)
    qsizetype length = 0;               // characters of the whole placeholder (out)
    int column = kNoColumn;             // column result (out)
};

// The attributes of the format at the placeholder's "<".
Dict placeholderAttributes(const Placeholder &ph);

int putStringVar(OutputState &o, Placeholder &ph, qsizetype pos, const QString &value, bool suppress = false);
int putDateVar(OutputState &o, Placeholder &ph, qsizetype pos, DayNumber day, bool suppress = false);
int putLongVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 value, bool suppress = false);
// hundredths: a Quantity, a percentage or a VatRate
int putDoubleVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 hundredths, bool suppress = false);
int putMoneyVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 amount, bool isEuro, bool suppress);
// An amount in the output's currency (euroMode).
int putMoneyVar(OutputState &o, Placeholder &ph, qsizetype pos, qint64 amount);
int putNumberVar(OutputState &o, Placeholder &ph, qsizetype pos, double value, bool suppress = false);
// An image file's bytes ("png" or "jpeg").
int putImageVar(OutputState &o, Placeholder &ph, qsizetype pos, const QByteArray &image, const QString &type,
                bool suppress = false);
// One line of o.pendingText; width in millimetres.
int putAttriText(OutputState &o, Placeholder &ph, qsizetype pos, bool plain, double widthMm, bool suppress = false);
int putBarcode128(OutputState &o, Placeholder &ph, qsizetype pos, const QString &text, bool suppress = false);

// " - Eins - Null - Fünf -" for 105.
QString numberInWords(qint64 number);
// The last blank-separated word of a street when it begins with a digit.
QString houseNumber(const QString &street);

} // namespace orv
