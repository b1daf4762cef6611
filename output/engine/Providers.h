#pragma once
// The value providers, asked in a fixed order for every placeholder. Each
// has a table of names tested in order as case-insensitive prefixes of the
// text at the "<"; the first name that matches and whose handler accepts
// gives the value.

#include "output/engine/ValueWriters.h"

#include <QList>
#include <QString>

namespace orv {

// nameEnd: the position right after the name, where options begin.
using NameHandler = bool (*)(OutputState &o, Placeholder &ph, qsizetype nameEnd);

struct ProviderName {
    QString name;
    NameHandler handler;
};

struct ValueProvider {
    QString title;
    bool (*active)(const OutputState &o);
    const QList<ProviderName> &(*names)();
    // Pairs (earlier, later) where the earlier name knowingly hides the later.
    QList<QPair<QString, QString>> knownShadows;
    // Where it is asked: general 0, persons 10, articles 20, documents 30,
    // bookkeeping 40, modules 50.
    int rank = 0;
};

// In the order they are asked.
const QList<ValueProvider> &valueProviders();

// Adds a record provider from a layer above the engine, in the order of its
// rank; a provider of the same title is replaced, so installing twice is
// harmless.
void addValueProvider(const ValueProvider &provider);

// Offers the placeholder to the providers; false when none recognises it.
bool askProviders(OutputState &o, Placeholder &ph);

// Tests the names of one table in order.
bool matchNames(const QList<ProviderName> &names, OutputState &o, Placeholder &ph);

// The general provider (own firm, dates, pages, VAT rates, literal texts,
// inline settings, list sums).
const QList<ProviderName> &generalNames();
bool putGeneralVar(OutputState &o, Placeholder &ph);

} // namespace orv
