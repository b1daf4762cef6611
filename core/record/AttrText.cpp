/*
 * Cuts, joins and edits attributed text, a string plus a list of runs that each tie a character
 * range to a dictionary. Dictionary handles share their data, so code that edits attributes first
 * goes through copyAttributes, while cutting and joining two attributed texts pass the handles on.
 * attrSetAttribute relies on normalizedAttrString to give it sorted, gapless runs before it splits
 * them.
 */
#include "core/record/AttrText.h"

#include <algorithm>

namespace orv {

namespace {

qsizetype runEnd(const AttrRun &run) { return run.start + run.length; }

} // namespace

Dict copyAttributes(const Dict &attributes)
{
    // Even null input yields a real dictionary, because an insert into a null handle is dropped.
    Dict copy = Dict::make();
    if (attributes.isNull())
        return copy;
    for (auto it = attributes.entries().cbegin(); it != attributes.entries().cend(); ++it) {
        if (it.value().kind() == Value::Kind::Array) {
            // A new array is filled because array handles share their items: an append through one
            // copy would show in the other.
            Array a = Array::make();
            for (const Value &item : it.value().toArray().items())
                a.append(item);
            copy.insert(it.key(), Value(a));
        } else {
            copy.insert(it.key(), it.value());
        }
    }
    return copy;
}

Dict attributesAt(const AttrString &text, qsizetype pos)
{
    const QList<AttrRun> &runs = text.runs;
    // Runs are normally sorted: look there first.
    auto it = std::upper_bound(runs.cbegin(), runs.cend(), pos,
                               [](qsizetype p, const AttrRun &run) { return p < run.start; });
    // The run before the first one starting after pos is the candidate: with starts 0, 5 and 9,
    // pos 6 finds the run at 5.
    if (it != runs.cbegin()) {
        const AttrRun &run = *(it - 1);
        if (pos >= run.start && pos < runEnd(run))
            return run.attributes;
    }
    // Reached for gaps, but also for unsorted runs or a long earlier run that overlaps the
    // candidate. The result is the run's own handle, so inserting into it changes the text's
    // attributes.
    for (const AttrRun &run : runs)
        if (pos >= run.start && pos < runEnd(run))
            return run.attributes;
    return Dict();
}

AttrString attrMid(const AttrString &text, qsizetype start, qsizetype length)
{
    start = std::clamp<qsizetype>(start, 0, text.text.size());
    // Depends on the clamped start: of 10 characters, start 8 and length 5 leave length 2.
    length = std::clamp<qsizetype>(length, 0, text.text.size() - start);
    AttrString out{text.text.mid(start, length), {}};
    const qsizetype end = start + length;
    for (const AttrRun &run : text.runs) {
        const qsizetype from = std::max(run.start, start);
        const qsizetype to = std::min(runEnd(run), end);
        if (from < to)
            out.runs.append(AttrRun{from - start, to - from, run.attributes});
    }
    return out;
}

void attrAppend(AttrString &to, const AttrString &from)
{
    // Taken before the text grows, as the appended runs shift by the old length.
    const qsizetype offset = to.text.size();
    to.text += from.text;
    for (const AttrRun &run : from.runs)
        to.runs.append(AttrRun{run.start + offset, run.length, run.attributes});
}

void attrAppend(AttrString &to, const QString &text, const Dict &attributes)
{
    if (text.isEmpty())
        return;
    to.runs.append(AttrRun{to.text.size(), text.size(), copyAttributes(attributes)});
    to.text += text;
}

AttrString normalizedAttrString(const AttrString &text)
{
    QList<AttrRun> runs = text.runs;
    // Where runs overlap the earlier start wins, and for equal starts the one listed first.
    std::stable_sort(runs.begin(), runs.end(), [](const AttrRun &a, const AttrRun &b) { return a.start < b.start; });
    AttrString out{text.text, {}};
    const qsizetype size = text.text.size();
    qsizetype pos = 0;
    for (const AttrRun &run : runs) {
        // Starting no earlier than pos trims overlaps: in 10 characters, runs [0,4) and [2,5)
        // become [0,4), [4,5) and an empty [5,10).
        const qsizetype from = std::clamp<qsizetype>(std::max(run.start, pos), 0, size);
        const qsizetype to = std::clamp<qsizetype>(runEnd(run), 0, size);
        if (from >= to)
            continue;
        if (from > pos)
            out.runs.append(AttrRun{pos, from - pos, Dict::make()});
        out.runs.append(AttrRun{from, to - from, copyAttributes(run.attributes)});
        pos = to;
    }
    if (pos < size)
        out.runs.append(AttrRun{pos, size - pos, Dict::make()});
    return out;
}

void attrSetAttribute(AttrString &text, qsizetype start, qsizetype length, const QString &key, const Value &value)
{
    start = std::clamp<qsizetype>(start, 0, text.text.size());
    const qsizetype end = start + std::clamp<qsizetype>(length, 0, text.text.size() - start);
    // An empty range leaves the runs untouched, not even normalized.
    if (start == end)
        return;
    const AttrString norm = normalizedAttrString(text);
    text.runs.clear();
    for (const AttrRun &run : norm.runs) {
        const qsizetype a = std::max(run.start, start);
        const qsizetype b = std::min(runEnd(run), end);
        if (a >= b) {
            text.runs.append(run);
            continue;
        }
        // A run reaching past the range splits in up to three: [0,10) with start 3 and length 4
        // gives [0,3), [3,7) and [7,10), each with its own dictionary.
        if (run.start < a)
            text.runs.append(AttrRun{run.start, a - run.start, copyAttributes(run.attributes)});
        Dict changed = copyAttributes(run.attributes);
        if (value.isNull())
            changed.remove(key);
        else
            changed.insert(key, value);
        text.runs.append(AttrRun{a, b - a, changed});
        if (b < runEnd(run))
            text.runs.append(AttrRun{b, runEnd(run) - b, copyAttributes(run.attributes)});
    }
}

} // namespace orv
