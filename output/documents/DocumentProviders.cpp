/*
 * Registers three sets of placeholder names with the output engine, each with a test telling
 * whether the current context holds a record it can read. The same name lists also serve the
 * direct match functions below.
 */
#include "output/documents/DocumentProviders.h"

namespace orv {

void installDocumentProviders()
{
    addValueProvider({QStringLiteral("Personen"),
                      [](const OutputState &o) {
                          // One of the four contacts is enough, so a context with only an employee
                          // still offers these names.
                          const FormContext &c = o.context;
                          return bool(c.person) || bool(c.person2) || bool(c.person3) || bool(c.employee);
                      },
                      &personNames,
                      {},
                      10});
    addValueProvider({QStringLiteral("Artikel"),
                      [](const OutputState &o) { return bool(o.context.article); },
                      &artikelNames,
                      {},
                      20});
    // Index 0 is a valid document, so the test is for negative, not for zero.
    addValueProvider({QStringLiteral("Fakturierung"),
                      [](const OutputState &o) { return o.context.documentIndex >= 0; },
                      &fakturNames,
                      {{QStringLiteral("<FTEXT"), QStringLiteral("<FTEXTAUFTRAG")}},
                      30});
}

// These three match directly, without the context tests registered above.
bool putPersonVar(OutputState &o, Placeholder &ph) { return matchNames(personNames(), o, ph); }
bool putArtikelVar(OutputState &o, Placeholder &ph) { return matchNames(artikelNames(), o, ph); }
bool putFakturVar(OutputState &o, Placeholder &ph) { return matchNames(fakturNames(), o, ph); }

} // namespace orv
