#pragma once
// What the program asks of the machine: the system version it reports, the
// processor's and the machine's names, the login and computer names.

#include <QSizeF>
#include <QString>
#include <QtGlobal>

namespace orv::platform {

// The packed system version (major << 24 | minor << 16 | patch << 8).
// The program's release checks compare against another desktop system's
// release numbers; on Linux none of them applies, so this reports the
// fixed value 16.0.0, above every release those checks name.
inline constexpr qint64 kLinuxSystemVersion = 0x10000000;
qint64 systemVersion();

// The kernel's own release text ("6.1.0-18-amd64"), for information lines.
QString kernelRelease();

// The processor's brand name from /proc/cpuinfo ("" when unknown).
QString cpuName();

// The machine's model name from the firmware tables ("" when unknown).
QString machineModel();

QString loginName();
QString computerName();

// The machine's physical memory in bytes (0 when unknown).
qint64 physicalMemoryBytes();

// The main screen's size in logical pixels (points); 0 x 0 without a
// screen or without a GUI application.
QSizeF mainScreenSize();

} // namespace orv::platform
