#pragma once
// The machine-wide settings: the firm list (`mandantList` of `g`) and
// `userDefDic`, kept in the user defaults; the choice of the firm whose
// data folder is used.

#include <QtGlobal>

namespace orv {

// Rebuilds the firm list from the user defaults and chooses the firm
// (index -1 at program start: the firm used last); sets mandantLink,
// dataFolder, prefsPath, userDefDic and newVersionStart of `g`. Without a
// usable firm the folder "Orvidan" in the Documents folder is made and a
// firm "Standard" added.
void loadClientSettings(qint64 index);
// Writes the firm list and userDefDic into the user defaults; 0.
int saveClientSettings();

} // namespace orv
