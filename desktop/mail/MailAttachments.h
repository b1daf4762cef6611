#pragma once
// The files a mail may carry. The program attaches only what it made or
// keeps itself: files inside the firm's data folder, its PDF, attachment
// and jobs folders, or the temporary folder of this run.

#include <QString>
#include <QStringList>

namespace orv {

// A private folder for files made to be mailed, removed when the program
// ends; made on first use.
QString mailTempFolder();

// True when the path lies inside one of the folders above (symbolic links
// and ".." resolved first).
bool attachmentFolderAllowed(const QString &path);

// The attachments as the mail program gets them: canonical paths. At the
// first one that is missing, empty or outside the allowed folders, a box
// names it and the mail goes without attachments (an empty list).
QStringList checkedAttachments(const QStringList &paths);

} // namespace orv
