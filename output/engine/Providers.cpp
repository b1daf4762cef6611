#include "output/engine/Providers.h"

#include "output/engine/VarOptions.h"

namespace orv {

bool matchNames(const QList<ProviderName> &names, OutputState &o, Placeholder &ph)
{
    for (const ProviderName &entry : names)
        if (nameMatches(ph.text, entry.name) && entry.handler(o, ph, entry.name.size()))
            return true;
    return false;
}

const QList<ValueProvider> &valueProviders()
{
    // The record providers (contacts, articles, documents, bookkeeping,
    // totals, modules) join this list in their order as they are built.
    static const QList<ValueProvider> providers{
        {QStringLiteral("Allgemein"), [](const OutputState &) { return true; }, &generalNames, {}},
    };
    return providers;
}

bool askProviders(OutputState &o, Placeholder &ph)
{
    if (putGeneralVar(o, ph))
        return true;
    const QList<ValueProvider> &all = valueProviders();
    for (qsizetype i = 1; i < all.size(); ++i)
        if (all.at(i).active(o) && matchNames(all.at(i).names(), o, ph))
            return true;
    for (const QList<ProviderName> *names : o.outputNames)
        if (matchNames(*names, o, ph))
            return true;
    return false;
}

} // namespace orv
