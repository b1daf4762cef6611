#pragma once
// The sales history window: every document line that sold or bought the
// articles marked in the article list, or every line of one customer's
// documents, with date, kind, number, quantity, gross and net price,
// article and customer. Limited to a period, a document kind and a search
// text; the selection is summed in the info line and can be written to a
// tab-separated file; a double click opens the document. One window for
// the run, opened from the article list's and the contact list's action
// menus; its rows come from documents/SalesHistory.h.

#include "core/time/TimeBase.h"
#include "framework/ui/ClListbox.h"

#include <functional>

class QCheckBox;

namespace orv {

class ClFaktur;

class ClArtikelHistory : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtikelHistory(ClFaktur *documents, QWidget *parent = nullptr);

    // Opens the document with that index in its window (set by the start-up).
    std::function<void(qint64 fPos)> openDocument;

    // Article mode with the article Links, or customer mode with the
    // customer's Link (articles empty). Builds the rows and shows the window.
    void openHistory(const QList<qint64> &articles, qint64 kundeLink);

    // ---- toolbar and menu actions ----
    void setZeitraum();
    void inDatei();
    void addBundleMember(bool on);
    void changeFilter(qint64 tag) override;
    void filter_all(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void calcHistory();

    // ---- the list ----
    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool compareStringWithPart(const Dict &record, const QString &word) const override;
    bool shouldEditTableColumn(const QString &, qsizetype) const override { return false; }
    bool validateMenuItem(const QAction *) const override { return true; }
    void showInfoline() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    // Nothing is made, changed, removed or printed here.
    void newEntry(QObject *) override {}
    void duplizieren(QObject *) override {}
    void editEntry(QObject *) override {}
    void deleteEntry(QObject *) override {}
    void print(QObject *) override {}

    QCheckBox *bundleMemberCheck = nullptr;
    QList<qint64> a_linkArray;
    qint64 k_link = 0;
    qint64 time_start = 0;
    qint64 time_end = kOpenEndDay;
    qint64 zeitraum = 17;
    qint64 jahr = 0;

protected:
    void fillDisp() override;

private:
    void updateTitle();
    ClFaktur *documents_;
};

} // namespace orv
