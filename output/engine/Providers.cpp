/*
 * Expands a placeholder by offering it to tables of names until a handler accepts it. The general
 * names are asked first, then the active record providers by rank, then the tables held by the
 * output state, so a handler in an earlier table takes a name from a later one.
 */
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

namespace {

QList<ValueProvider> &providerList()
{
    // The record providers (contacts, articles, documents, bookkeeping,
    // modules) live in the layers above and join through addValueProvider.
    static QList<ValueProvider> providers{
        {QStringLiteral("Allgemein"), [](const OutputState &) { return true; }, &generalNames, {}, 0},
    };
    return providers;
}

} // namespace

const QList<ValueProvider> &valueProviders() { return providerList(); }

void addValueProvider(const ValueProvider &provider)
{
    QList<ValueProvider> &all = providerList();
    all.removeIf([&](const ValueProvider &p) { return p.title == provider.title; });
    // Index 0 is the general entry, which askProviders steps over, so the search starts at 1.
    // Equal ranks keep their order of arrival: a second provider of rank 10 goes behind the first.
    qsizetype at = 1;
    while (at < all.size() && all.at(at).rank <= provider.rank)
        ++at;
    all.insert(at, provider);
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
