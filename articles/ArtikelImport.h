#pragma once
// The two article imports of the article list: a separated text file with
// one article per line, and a supplier's Datanorm file (records A, B and P,
// code page 850). Both report what they could not read, refuse and list
// lines that don't fit the layout (a Datanorm A record without article
// number among them) or hold a field beyond the limits of
// core/text/TextLimits.h, say when a file yields nothing, stop at the
// errors the user has to mend in the file first, and stop between two
// lines when the progress window's cancel is pressed (the store's
// `importProgress`).

#include <QString>

namespace orv {

struct ArtikelImportCount {
    qsizetype created = 0;
    qsizetype changed = 0;
};

// One article per line. newNumbers gives every article the next free
// number; with the firm setting "ArtklImportNrAbgleich" the lines are
// three tab-separated fields matched to the articles by number.
ArtikelImportCount importArtikelText(const QString &text, bool newNumbers);

// True when a supplier is chosen; otherwise the box asks for one.
bool datanormSupplierChosen(qint64 supplierLink);

// The supplier's articles are found by the supplier and their order
// number: an A record makes or changes one, B adds its EAN, P its prices.
// Without a supplier (0) only the message is shown.
ArtikelImportCount importDatanorm(const QString &text, qint64 supplierLink);

} // namespace orv
