// Feeds arbitrary text to the field readers of the text imports (the
// booking import's line: day, text, amount, rate, numbers): every line and
// field stays inside the text, and a day beyond what a day number holds is
// never read as another day.
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/text/ImportFields.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    if (size < 1)
        return 0;
    static const QString separators[] = {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("\t")};
    const QString saved = g.fieldSeparator;
    g.fieldSeparator = separators[data[0] % 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const Dict none;
    const Dict scratch = Dict::make();
    TextRange range{0, text.size()};
    TextRange line;
    int lines = 0;
    while (nextImportLine(text, range, &line) && ++lines < 10000) {
        if (line.location < 0 || line.length < 0 || line.location + line.length > text.size())
            abort();
        TextRange dayField = line;
        nextField(text, dayField, scratch, QStringLiteral("Tag"));
        bool ok = true;
        TextRange fields = line;
        const DayNumber day = nextFieldDay(text, fields, none, QString(), QString(), &ok);
        if (day != 0 && dayBeyondDayNumbers(dicString(scratch, QStringLiteral("Tag")).trimmed()))
            abort();
        nextField(text, fields, scratch, QStringLiteral("Name"));
        nextFieldHundredths(text, fields, none, QString(), &ok);
        nextFieldHundredths(text, fields, none, QString(), &ok);
        nextFieldInt(text, fields, none, QString(), &ok);
        nextFieldInt(text, fields, none, QString(), &ok);
        nextFieldInt(text, fields, none, QString(), &ok);
        if (fields.location < line.location || fields.location + fields.length > text.size())
            abort();
    }
    g.fieldSeparator = saved;
    return 0;
}
