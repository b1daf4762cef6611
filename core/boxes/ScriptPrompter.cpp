/*
 * Answers boxes from a list of steps used in order: parse makes the steps from script text, and
 * show compares the next one with the box and turns its answer into a button index. A box that
 * does not match leaves the step waiting for a later box.
 */
#include "core/boxes/ScriptPrompter.h"

#include "core/log/SecretMask.h"

#include <cstdio>

namespace orv {

QList<ScriptPrompter::Step> ScriptPrompter::parse(const QString &script)
{
    QList<Step> steps;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        if (t.isEmpty() || t.startsWith(u'#'))
            continue;
        // The last comma splits, so a fragment may hold commas itself: "Save a, b?, Escape" gives
        // "Save a, b?" and "Escape".
        const qsizetype comma = t.lastIndexOf(u',');
        if (comma < 0)
            steps.append({t, QStringLiteral("Return")});
        else
            steps.append({t.left(comma).trimmed(), t.mid(comma + 1).trimmed()});
    }
    return steps;
}

namespace {
int answerIndex(const BoxRequest &r, const QString &answer)
{
    if (answer == u"Return")
        return 0;
    if (answer == u"Escape")
        return r.buttons.size() > 1 ? 1 : 0;
    const qsizetype i = r.buttons.indexOf(answer);
    return i >= 0 ? int(i) : -1;
}
} // namespace

int ScriptPrompter::show(const BoxRequest &request)
{
    shown_.append(request);
    if (echo_) {
        const QString tag =
            request.kind == BoxRequest::Kind::Error ? QStringLiteral("Err-Box: ") : QStringLiteral("Ask-Box: ");
        const QByteArray line = (tag + maskSecrets(request.rawText) + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    const int escape = request.buttons.size() > 1 ? 1 : 0;
    // The raw text is searched, so a fragment spanning lines needs "|" and not a line break; an
    // empty fragment matches whatever box comes.
    if (next_ >= steps_.size() || !request.rawText.contains(steps_.at(next_).fragment)) {
        unexpected_.append(request.rawText);
        if (echo_)
            std::fprintf(stderr, "Unexpected box answered with Escape\n");
        return escape;
    }
    // The step is used up even when its answer names no button of this box.
    const int index = answerIndex(request, steps_.at(next_++).answer);
    if (index < 0) {
        unexpected_.append(request.rawText);
        return escape;
    }
    return index;
}

} // namespace orv
