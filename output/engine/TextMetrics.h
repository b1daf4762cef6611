#pragma once
// Fonts and measurements of attributed texts in points. Print formats name
// PostScript fonts (Helvetica, Times, Courier ...); they are mapped through
// one table to the metric-compatible URW base35 fonts, so that widths and
// page breaks are the same on every machine. Needs a QGuiApplication.

#include "core/record/ValueKinds.h"

#include <QFont>
#include <QString>

namespace orv {

// Marks a run drawn as a Code 128 barcode by the output's painter.
inline const QString kBarcodeAttribute = QStringLiteral("Barcode128");

inline constexpr double kDefaultFontSize = 12.0;

struct FontChoice {
    QString family;
    bool bold = false;
    bool italic = false;
};

// The family (and the style the name implies) that stands for a
// PostScript font name such as "Helvetica-BoldOblique" or "TimesNewRomanPSMT".
FontChoice substituteFont(const QString &postScriptName);

// The font of a run's attributes ("Font", "Size", "Bold" ...); Helvetica 12
// where they say nothing.
QFont fontOfAttributes(const Dict &attributes);

double attrTextWidth(const AttrString &text);  // points
double attrTextHeight(const AttrString &text); // points; 0 for an empty text

} // namespace orv
