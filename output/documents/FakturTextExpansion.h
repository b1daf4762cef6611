#pragma once
// The placeholders of a text expanded for one document, its contact and
// billing address: the heading lines of merged documents ("<FART> Nr.
// <FNR> vom <FDATUM>" gives "Lieferschein Nr. 12 vom 03.05.2026").

#include <QString>

namespace orv {

QString expandFakturText(const QString &text, qint64 fPos);

} // namespace orv
