// Opening a print format: loading it, resetting the output state, the page
// geometry from the preferences and the room the footer rows need.
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/record/AttrText.h"
#include "core/record/PrefAccessors.h"
#include "core/text/DisplayPath.h"
#include "output/engine/OutputEngine.h"
#include "output/rtf/Rtf.h"

#include <QFile>
#include <QFileInfo>

namespace orv {

namespace {

// A function-local static is built on first use, so a picker can be installed at any point of the
// start-up.
FormatFilePicker &picker()
{
    static FormatFilePicker installed;
    return installed;
}

// Preferences are only read here; an absent key stores nothing.
double prefNumber(const QString &key, double def) { return prefHas(key) ? prefObject(key, Value()).toDouble() : def; }

// Fields not assigned here keep their values across an opening, among them mailTextOnly,
// textBuffer, carrySum and pageCount. The last matters to buildWithPageCount: its second pass
// would lose the total if opening a format cleared it.
void resetState(OutputState &o)
{
    o.euroMode = firmState.euroIsMain != 0;
    o.pendingText.reset();
    o.valueOverride.reset();
    o.continueRow = false;
    o.wrapped.clear();
    o.wrapStarted.reset();
    o.carryAfterFirstLine.reset();
    o.page = 0;
    o.usedHeight = 0.0;
    o.contentRowsOnPage = 0;
    o.printData.clear();
    o.doc = DocumentValues();
    o.lineQuantity = 0;
    o.dropEmptyContactRows = false;
    clearFormContext(o);

    o.paperWidth = g.paperWidth > 0 ? g.paperWidth : 595.0;
    o.paperHeight = g.paperHeight > 0 ? g.paperHeight : 842.0;
    o.formZoom = g.formZoom > 0 ? g.formZoom : 1.0;
    o.borderLeft = double(prefObject(QStringLiteral("BorderLeft"), Value()).toLongLong());
    o.borderRight = double(prefObject(QStringLiteral("BorderRight"), Value()).toLongLong());
    o.borderTop = double(prefObject(QStringLiteral("BorderTop"), Value()).toLongLong());
    o.borderBottom = prefNumber(QStringLiteral("BorderBottom"), 20.0);
    o.ainfoWidth = 150.0;
    o.textLeft = 0.0;
    // Paper is in points, borders in millimetres: 595 points are about 209.9 mm, so two borders of
    // 20 leave about 169.9.
    o.textWidth = o.paperWidth / kPointsPerMm - o.borderLeft - o.borderRight;
    // Has to follow the paper height and both vertical borders, which it reads. With 842 points,
    // no top border and 20 mm at the bottom it gives about 785 points.
    o.updatePageHeight();
    o.linesPerInch = prefNumber(QStringLiteral("LinesZoll"), 0.0);
    o.sameLineDistance = prefObject(QStringLiteral("sameLinedistance"), Value()).toBool();
}

QString missingFileText(const QString &kindName, qint64 formatNumber, const QString &path)
{
    // One arg call with all three strings replaces in a single pass, so a "%1" inside the path
    // stays text. A negative number is left blank.
    return QStringLiteral("%1-Format-Datei %2||\"%3\"||nicht gefunden. Bitte auswählen")
        .arg(kindName, formatNumber >= 0 ? QString::number(formatNumber) : QString(), displayPath(path));
}

} // namespace

void setFormatFilePicker(FormatFilePicker p) { picker() = std::move(p); }

void clearFormContext(OutputState &o) { o.context = FormContext(); }

OpenFormatResult openFormat(OutputState &o, const QString &path, const QString &kindName, qint64 formatNumber,
                            const AttrString *attributedFormat)
{
    OpenFormatResult result;
    resetState(o);
    if (attributedFormat) {
        o.attriLayout = normalizedAttrString(*attributedFormat);
    } else {
        QString file = path;
        // The size is 0 for a missing file as well as an empty one, so both lead to the picker.
        if (QFileInfo(file).size() <= 0) {
            errorBox(missingFileText(kindName, formatNumber, file));
            file = picker() ? picker()(QStringLiteral("%1-Format auswählen").arg(kindName)) : QString();
            if (file.isEmpty())
                return result;
            // Set before the file is read, so it can be filled although the status is still
            // Failed; ready() decides.
            result.replacementPath = file;
        }
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly)) {
            errorBox(QStringLiteral("||Format-Datei konnte nicht gelesen werden"));
            return result;
        }
        o.formatPath = file;
        o.attriLayout = normalizedAttrString(readRtf(f.readAll()));
    }
    o.formatLoaded = true;
    if (o.mailTextOnly) {
        o.footerReserve = 0.0;
    } else {
        // The footer rows are placed once as a trial and the height they use becomes the reserve:
        // 12 and 30 points would give 42. This needs formatLoaded set, as place_row refuses
        // otherwise. "#PZ2" is always counted, though a page break prints it only with a
        // carry-over.
        o.footerReserve = 0.0;
        o.measuring = true;
        place_row(o, QStringLiteral("#PZ2"), RowMode::Required, u'=', -1);
        place_row(o, QStringLiteral("#P2"), RowMode::Required, u'=', -1);
        o.footerReserve = o.usedHeight;
        // The trial rows must leave neither height nor records behind, or the first page would
        // start partly filled.
        o.usedHeight = 0.0;
        o.printData.clear();
        o.measuring = false;
    }
    result.status = result.replacementPath.isEmpty() ? OpenFormatResult::Ready : OpenFormatResult::ReadyWithReplacement;
    return result;
}

} // namespace orv
