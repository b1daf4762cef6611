#pragma once
// Makes the contact list window of the program and connects the contact
// store to the application's services (progress window, visibility).

namespace orv {

class ClApp;
class ClPersonList;

ClPersonList *makePersonWindow(ClApp &app);

} // namespace orv
