#pragma once
// The scanner window: a barcode scanner that types a code and Return into
// the code field. Each code is looked up among the articles the article
// list shows (by EAN, or with the preference "ScannerIsbn" by the
// suppliers' order numbers) and goes into the document whose window is in
// front. Repeated scans of one article raise the pending count instead of
// adding a line each; the pending article is added when another article is
// scanned or with "Übernehmen". The pending article is kept by its Link, so
// a re-sort of the articles between two scans cannot move the count to
// another article. One window for the run, from the menu "Funktionen".

#include "core/record/Value.h"
#include "framework/ui/ClMyWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace orv {

class ClArtikelWindow;

class ClScanner : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClScanner(ClArtikelWindow *articles, QWidget *parent = nullptr);

    QLabel *EAN_ISBNTxt = nullptr;
    QLineEdit *EAN_ISBNField = nullptr;
    QSpinBox *anzahl = nullptr;
    QLabel *artklBezeichField = nullptr;
    QPushButton *moveButton = nullptr;

    // Nothing pending, count 1, the code field ready for the scanner.
    void openScanner();
    // A code from the field (fromField) or from "Übernehmen".
    void ok(bool fromField);
    void move() { ok(false); }

    // The pending article's Link, 0 when none.
    qint64 pendingLink() const { return lastALink_; }

private:
    // The first article in store order that shows in the list and matches.
    Dict findArticle(const QString &code) const;
    bool addToDocument(const Dict &article);
    void focusCode();

    ClArtikelWindow *articles_;
    qint64 lastALink_ = 0;
};

} // namespace orv
