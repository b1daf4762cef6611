#pragma once
// What the firm's own name, typed on the settings page "Firma", changes
// besides the prints: the firm's entry in the firm list (and so the firm
// menu and the main window's title) where the program named the firm, and
// the placeholder letterhead of the delivered files, which a firm with a
// name of its own does not want on its documents. Called by the settings'
// OK once the page's fields are stored.

#include <QString>

namespace orv {

// ownerFirmaBefore: "OwnerFirma" as it was before this OK; folderMoved: the
// OK gave the firm another data folder (the firm then takes that folder's
// name, and keeps it for this OK).
void takeTypedFirmName(const QString &ownerFirmaBefore, bool folderMoved);

// Whether the file holds the delivered placeholder letterhead ("Ihr
// Firmenlogo"), byte for byte.
bool isPlaceholderLetterhead(const QString &path);

} // namespace orv
