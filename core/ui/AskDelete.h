#pragma once
// The confirmation before records are deleted, switched off with the
// preference "AskDelete".

#include <QtGlobal>

namespace orv {

// False for 0; true without asking when "AskDelete" (default on) is off;
// otherwise asks and answers whether the user chose "Yes".
bool askDelete(qint64 count);

} // namespace orv
