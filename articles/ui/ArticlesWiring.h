#pragma once
// The articles plugged into the program at start-up: the article list under
// its stored name "Artikel" with its list output, import and actions, the
// editor they open, the bundle actions, the one sales history window, the
// scanner, the reminders' calendar events, and the links between the
// article list, the contact list and the documents.

#include <QString>
#include <functional>

namespace orv {

class ArtikelActions;
class ClApp;
class ClArtikel;
class ClArtikelHistory;
class ClArtikelWindow;
class ClFaktur;
class ClScanner;
class WindowRegistry;
struct InstalledContacts;

// What the articles reach in the layers above them.
struct ArticleServices {
    // The network's warning before numbers are given while not connected.
    std::function<void(const QString &what)> warnNotConnected;
    // A document of the sales history in its window.
    std::function<void(qint64 fPos)> openDocument;
    // The article list, shown before a customer's sales history.
    std::function<void()> openArticleList;
};

struct InstalledArticles {
    ClArtikelWindow *list = nullptr;
    ArtikelActions *actions = nullptr;
    ClArtikelHistory *history = nullptr; // the caller owns it
    ClScanner *scanner = nullptr;        // the caller owns it
};

InstalledArticles installArticles(ClApp &app, WindowRegistry &windows, ClArtikel *store, ClFaktur *documents,
                                  const InstalledContacts &contacts, const ArticleServices &services);

} // namespace orv
