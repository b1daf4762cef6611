#pragma once
// The version text of the update check: a release record at characters
// 0 to 19, a beta record at 20 to 39, and from 40 an optional news
// document. A record starts with the packed version in hexadecimal
// (major << 24 | minor << 16 | sub << 8 | build), then a blank, the
// release date and a line break.

#include <QString>
#include <QStringView>
#include <optional>

namespace orv {

inline constexpr qsizetype kVersionRecordLength = 20;
inline constexpr qsizetype kNewsStart = 40;

// The hexadecimal number at the start: leading blanks and an optional
// "0x" are passed over, reading stops at the first character that is no
// hex digit; nothing when no digit comes (an error page, an empty text).
std::optional<quint32> readHexVersion(QStringView text);

// The update check in progress: the marker while a download runs, the
// text it delivered until the main timer consumed it, whether it is the
// daily check, and why a download failed (shown for a check the user
// asked for).
struct UpdateCheckState {
    qint64 busy = 0;
    std::optional<QString> text;
    bool automatic = false;
    QString failure;
};
UpdateCheckState &updateCheckState();

} // namespace orv
