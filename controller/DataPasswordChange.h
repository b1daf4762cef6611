#pragma once
// A new data password for the open firm: its hash goes into the protected
// settings and into the root of every data file that carries the firm's
// keys (each file then counts as changed), and the protected notes of the
// contacts are read under the key in force and written again under the
// key of the new password (in the clear when the password is removed), so
// no note is left behind under a key nobody can derive any more.

#include <QString>

namespace orv {

// The number of notes that could not be read under the present key; they
// stay as they were.
int changeFirmDataPassword(const QString &password);

} // namespace orv
