/*
 * Copies a rich text with its characters unchanged and only the runs rebuilt. In dark mode the
 * runs are walked in order of their start, and stretches no run covers get runs of their own.
 * Attributes are deep-copied, so a later change to the result doesn't reach the input.
 */
#include "core/text/DarkModeText.h"

#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/Utilities.h"

#include <algorithm>

namespace orv {

namespace {

bool needsTextColour(const Dict &attributes)
{
    if (!dicHas(attributes, QStringLiteral("Color")))
        return true;
    const Color c = dicColor(attributes, QStringLiteral("Color"));
    // A symbolic colour stays whatever its components say; the sum is 0 only for black, as
    // components aren't negative.
    return !c.isSymbolic() && c.r + c.g + c.b == 0.0;
}

Dict withTextColour(const Dict &attributes)
{
    Dict copy = attributes ? deepCopyDictionary(attributes) : Dict::make();
    setDicValue(copy, QStringLiteral("Color"), Color::named(QStringLiteral("textColor")));
    return copy;
}

} // namespace

AttrString darkModeText(const AttrString &text)
{
    AttrString copy{text.text, {}};
    if (!g.darkMode) {
        for (const AttrRun &run : text.runs)
            copy.runs.append({run.start, run.length, run.attributes ? deepCopyDictionary(run.attributes) : Dict()});
        return copy;
    }
    QList<AttrRun> runs = text.runs;
    std::sort(runs.begin(), runs.end(), [](const AttrRun &a, const AttrRun &b) { return a.start < b.start; });
    qsizetype pos = 0;
    for (const AttrRun &run : runs) {
        // Characters without any run have no colour either.
        if (run.start > pos)
            copy.runs.append({pos, run.start - pos, withTextColour(Dict())});
        const Dict attributes =
            needsTextColour(run.attributes) ? withTextColour(run.attributes) : deepCopyDictionary(run.attributes);
        copy.runs.append({run.start, run.length, attributes});
        // A run inside a longer one must not move the position back: after 0–9, a run at 2–3
        // leaves it at 10.
        pos = qMax(pos, run.start + run.length);
    }
    if (pos < text.text.size())
        copy.runs.append({pos, text.text.size() - pos, withTextColour(Dict())});
    return copy;
}

} // namespace orv
