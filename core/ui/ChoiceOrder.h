#pragma once
// Choices in German order: the names a pop-up offers (accounts,
// payment methods, groups, formats, units …) stand as a user looks them up,
// whatever order their list keeps them in. Each item keeps its data, colour
// and icon; separators stay where they are and part the items into runs
// that are ordered each on its own.

class QComboBox;

namespace orv {

// Orders the pop-up's items from `first` up to (not including) `end`; -1 is
// the last item. The current item stays current.
void sortChoices(QComboBox *popup, int first = 0, int end = -1);
// Menus are filled in German order instead (sortByGermanTitle in
// core/text/GermanOrder.h): moving a menu's item cuts the menu's
// connections to it.

} // namespace orv
