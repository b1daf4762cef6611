#pragma once
// The manufacturer's news messages of one update check, shown together: a
// file of many messages gives one box, not one box each.

#include <QStringList>

namespace orv {

// One message as its own box; several in one box (the first five, and how
// many more), every one of them in the protocol.
void showNewsMessages(const QStringList &messages);

} // namespace orv
