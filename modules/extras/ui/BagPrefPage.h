#pragma once
// The settings page of the book-trade clearing file: the firm's member
// number at the clearing house, its sender name and telephone, checked
// against the file's columns. Empty fields are allowed (a firm that
// writes no clearing file).

namespace orv {

class TextPrefPage;

TextPrefPage *makeBagPrefPage();

} // namespace orv
