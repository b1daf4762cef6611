#pragma once
// Menus and pop-ups filled from the contact file: the employee menu of
// documents and contacts and the payment-method pop-up.

#include <QtGlobal>
#include <functional>

class QComboBox;
class QMenu;

namespace orv {

// Keeps item 0 (nobody; checked for Link 0) and adds one checkable item per
// employee contact, titled first name first, data = its Link; choosing one
// calls setMitarbeiter. The index of the checked item, or -1 when no
// contact matches.
int fillMitarbeiterMenu(QMenu *menu, qint64 selectedLink, const std::function<void(qint64 link)> &setMitarbeiter);

// Keeps the pop-up's last two items (fixed ones) and puts the payment
// methods not deleted before them, data = Link. The index of the selected
// one (0 when none).
int fillZahlartMenu(QComboBox *popup, qint64 selectedLink);

} // namespace orv
