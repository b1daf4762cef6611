#pragma once
// The clearing's box in the contact editor: the customer's member number
// that the clearing file names ("BAG-Nr."; customers without it are left
// out of the clearing).

#include <memory>

class QWidget;

namespace orv {

class EditPersonSection;

std::unique_ptr<EditPersonSection> makeBagContactSection(QWidget *page);

} // namespace orv
