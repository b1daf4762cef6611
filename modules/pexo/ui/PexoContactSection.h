#pragma once
// The bicycle-trade module's box in the contact editor: the dealer's
// customer numbers at the suppliers and its member number at the dealers'
// association. Saving a contact whose member number or payment status
// changed passes both on to the member's bookings.

#include <memory>

class QWidget;

namespace orv {

class EditPersonSection;

std::unique_ptr<EditPersonSection> makePexoContactSection(QWidget *page);

} // namespace orv
