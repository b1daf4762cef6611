#pragma once
// The record providers of the placeholders: contacts ("<K", asked second),
// articles ("<A", third) and documents with their lines ("<F", "<A",
// "<YW", fourth). They read the records of the FormContext and the values
// the document rows leave in OutputState::doc, and the stores through
// their plain (non-window) functions. installDocumentProviders() adds them
// to the engine's providers; installing twice is harmless.

#include "output/engine/Providers.h"

namespace orv {

void installDocumentProviders();

const QList<ProviderName> &personNames();
bool putPersonVar(OutputState &o, Placeholder &ph);

const QList<ProviderName> &artikelNames();
bool putArtikelVar(OutputState &o, Placeholder &ph);

const QList<ProviderName> &fakturNames();
bool putFakturVar(OutputState &o, Placeholder &ph);

// The customer code text of the "<ZQTE" names: the firm's six-digit
// prefix (setting "ZQTEPrefix"), the invoice number as seven digits, the
// two digits of its year while numbers restart each year, and the
// contact's "EigKdNr".
QString customerCodeText(qint64 documentIndex, const Dict &person);

} // namespace orv
