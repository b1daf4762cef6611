#pragma once
// The current firm's preferences (`prefs`) in its file "Preferences" and
// the protected settings (`secData`) kept enciphered inside them under
// "SecData"; writeArchive writes any value as an archive file.

#include "core/record/Value.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace orv {

// Makes `prefs` and `secData` from the file at prefsPath of `g`. 0, or -1
// when the preferences come from a newer program: the user is told, the
// program is asked to quit and nothing may be saved (noSaveAtQuit).
int loadPreferences();
// Stores "SecData" and writes the file (keepOld: "<path>.old" first). 0 or -1.
int savePreferences(bool keepOld);
// The same into another file (a copy of all data in a chosen folder).
int savePreferencesTo(const QString &path, bool keepOld);
// The bytes savePreferencesTo writes (the "SecData" enciphered first);
// nothing when they can't be made.
std::optional<QByteArray> preferencesBytes();
// Whether saving the preferences at that path keeps the present file as
// ".old" (not the firm's own file when it did not load).
bool keepOldPreferences(const QString &path, bool keepOld);
// Writes the archive of a value to path through an atomic replace. 0 or -1
// after the message; on failure the previous file stays as it was.
int writeArchive(const Value &object, const QString &path, bool keepOld);

// The box text when a data file carries another data password than the
// preferences: when the preferences or their protected settings could not
// be read, that is named as the cause.
QString passwordMismatchText();

// Whether the preferences file at path keeps a data password in the clear
// (older files did); its protected settings are enciphered only with the
// program's own key, so such a file must not stay on disk.
bool preferencesKeepClearPassword(const QString &path);

// The enciphered "SecData" form of the protected settings, and back.
std::optional<QByteArray> encipherSecData(const Dict &sec);
std::optional<Dict> decipherSecData(const QByteArray &data, bool keyed);

} // namespace orv
