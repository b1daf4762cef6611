/*
 * Weighs one version record against the running program and the stored reminder state, using
 * nothing but its argument, so the caller passes in the clock and the settings.
 */
#include "desktop/update/UpdateAnnouncement.h"

namespace orv {

AnnouncementResult decideAnnouncement(const AnnouncementInput &in)
{
    const qint64 v = qint64(in.version);
    const bool newer = v != 0 && in.progVersion < v;
    if (!newer)
        return {in.automatic ? Announcement::Nothing : Announcement::AlreadyLatest, false};
    // The shift drops sub and build: 0x05020100 and 0x05020300 both give 0x0502.
    const bool bugfix = !in.beta && (v >> 16) == (in.progVersion >> 16);
    if (bugfix || !in.automatic || !in.noRemind)
        return {Announcement::NewVersion, bugfix};
    const bool remindAgain = in.now - in.lastRemind >= kRemindAgainSeconds || v > in.lastAnnounced;
    return {remindAgain ? Announcement::NewVersion : Announcement::Nothing, false};
}

} // namespace orv
