#pragma once
// The documents plugged into the program at start-up: the document windows,
// the menu "Formular" with a new document of each kind, the print format
// list, the line editor, the document list with its list output, its
// actions and the order import, and what the document list shares with the
// contact list (the marked contacts and the contact's row, the documents of
// the marked contacts, the groups).

#include <QString>
#include <functional>

class QMenuBar;
class QObject;

namespace orv {

class ClBase;
class ClFaktur;
class ClFakturList;
class ClPersonList;
class DocumentWindows;
class WindowRegistry;

// What the documents open through the main controller.
struct DocumentOpeners {
    std::function<void(qint64 fPos)> openDocument; // the document's window
    std::function<void(int kind)> newDocument;     // a new document, its contact chosen first
    std::function<void()> openDocumentList;
    std::function<void()> openArticleList;
    // Whether the output may give a document its number now (the network's
    // warning while not connected to the server).
    std::function<bool(const QString &what)> mayGiveNumbers;
};

struct InstalledDocuments {
    DocumentWindows *windows = nullptr;
    ClFakturList *list = nullptr;
};

// owner parents the document windows' object and keeps the menu's actions
// connected; bar may be null (no menus then). The line editor inserts the
// article marked in articleList.
InstalledDocuments installDocuments(WindowRegistry &registry, QObject *owner, QMenuBar *bar, ClFaktur *store,
                                    ClPersonList *personen, ClBase *articleList, const DocumentOpeners &open);

// The one list of print formats, opened on a document kind; the open
// document windows take its changes when it closes.
void openFormatList(int kind, DocumentWindows *documents);

} // namespace orv
