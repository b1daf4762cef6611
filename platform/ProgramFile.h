#pragma once
// Where the running program's own file lies, also when the dynamic loader
// was started with the program as its argument (then /proc/self/exe, and
// with it QCoreApplication::applicationDirPath, name the loader). The
// program finds the files it brings beside it from there.

#include <QString>

namespace orv::platform {

// The folder of the program's file, absolute; read once, at the first call
// (made at start, before the working folder can change).
QString programFolder();

} // namespace orv::platform
