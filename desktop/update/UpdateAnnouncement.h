#pragma once
// Whether a version record is announced: a newer release of the same
// major and minor version (a bug-fix) always; another newer release or a
// newer beta at once on a check the user asked for, and on the daily
// check unless the user asked not to be reminded of it, which holds for
// 30 days after the panel was last closed and until a still newer
// version comes. A check the user asked for that finds nothing newer
// says that the program is up to date.

#include <QtGlobal>

namespace orv {

struct AnnouncementInput {
    quint32 version = 0;      // of the record
    bool beta = false;        // the beta record
    bool automatic = false;   // the daily check
    qint64 progVersion = 0;   // the running program
    bool noRemind = false;    // "NoRemindThisVersion"
    qint64 lastRemind = 0;    // "LastRemindUpdateDate", seconds since 1904 (0: never)
    qint64 now = 0;           // seconds since 1904
    qint64 lastAnnounced = 0; // "LastAnnouncedVersion" or "LastAnnouncedBetaVersion"
};

enum class Announcement { Nothing, AlreadyLatest, NewVersion };

struct AnnouncementResult {
    Announcement what = Announcement::Nothing;
    bool bugfix = false;
};

inline constexpr qint64 kRemindAgainSeconds = 30 * 86400;

AnnouncementResult decideAnnouncement(const AnnouncementInput &in);

} // namespace orv
