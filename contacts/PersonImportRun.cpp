#include "contacts/PersonImport.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/text/ImportFields.h"

namespace orv {

qsizetype importPersons(const QString &text, bool newNumbers)
{
    ClPerson &store = *ClPerson::adr4c();
    const auto progress = [&](const QString &t, bool show) {
        if (store.hooks.progress)
            store.hooks.progress(t, show);
    };
    progress(QStringLiteral("Importiere Personen/Firmen"), true);
    const Array groups = store.groupArray();
    TextRange range{0, text.size()};
    QStringList problems;
    qsizetype imported = 0;
    for (qint64 lineNo = 1;; ++lineNo) {
        const Dict person = newPersDic(Dict());
        if (lineNo % 10 == 1)
            progress(fmt("%4ld. Zeile ", lineNo), true);
        QStringList unreadable;
        if (importPersLine(text, range, person, groups, &unreadable) != 0) {
            removePerson(person, false);
            break;
        }
        for (const QString &u : std::as_const(unreadable))
            problems << fmt("Zeile %ld: %@", lineNo, u);
        if (newNumbers) {
            person.remove(QStringLiteral("Nr"));
            set_kund_nr(person);
        }
        const QString nr = dicString(person, QStringLiteral("Nr"));
        if (findPersByNr(nr, person)) {
            removePerson(person, false);
            errorBox(fmt("||Kundennummer %@ in Zeile %ld ist doppelt", nr, lineNo));
            break;
        }
        ++imported;
    }
    progress(QStringLiteral("Personen/Firmen importiert"), false);
    reportImportProblems(problems);
    return imported;
}

} // namespace orv
