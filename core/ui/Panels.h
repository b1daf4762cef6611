#pragma once
// The open, save and folder panels. Each starts in the folder used last for
// the same purpose (a key of `prefs` chosen by the caller) and remembers the
// new folder there on confirmation. The panels are Qt's own file dialogs,
// never the desktop's native ones, so that they behave the same everywhere
// and tests can drive them. All run modally; nothing is returned when the
// user cancels.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace orv {

// The folder remembered under key (a file URL text, or a plain path), or empty.
QString rememberedFolder(const QString &key);
// Stores a folder under key as a file URL text.
void rememberFolder(const QString &key, const QString &folder);

// fileTypes: extensions without dot ("csv", "txt"); empty allows every file.
std::optional<QStringList> openPanel(const QString &key, const QString &title, const QStringList &fileTypes);
std::optional<QList<QUrl>> openPanelURLs(const QString &key, const QString &title, const QStringList &fileTypes);

// folder: the start folder, or empty for the one remembered under key.
std::optional<QString> savePanel(const QString &key, const QString &title, const QString &proposedName,
                                 const QString &fileType, const QString &secondFileType, const QString &folder);

// The chosen folder's path with a trailing "/".
std::optional<QString> folderPanel(const QString &key, const QString &title);
std::optional<QList<QUrl>> folderPanelURL(const QString &key, const QString &title);

} // namespace orv
