#pragma once
// The bookkeeping placeholders, asked after the contacts, articles and
// documents: bookings and recurring rules ("<B", while the FormContext
// names a booking or a rule), accounts ("<G", an account), account groups
// ("<G", a group), the period totals ("<P", always) and fixed assets
// ("<AF_", an asset). They read the bookkeeping stores' fixed records and
// dictionaries and the profit figures of the last profit run.
// installBookkeepingProviders() adds them to the engine; installing twice
// is harmless.

#include "output/engine/Providers.h"

namespace orv {

void installBookkeepingProviders();

const QList<ProviderName> &buchungNames();
const QList<ProviderName> &kontoNames();
const QList<ProviderName> &kontoGruppeNames();
const QList<ProviderName> &profitNames();
const QList<ProviderName> &afaNames();

bool putBuchungVar(OutputState &o, Placeholder &ph);
bool putKontoVar(OutputState &o, Placeholder &ph);
bool putKontoGruppeVar(OutputState &o, Placeholder &ph);
bool putProfitVar(OutputState &o, Placeholder &ph);
bool putAfaVar(OutputState &o, Placeholder &ph);

} // namespace orv
