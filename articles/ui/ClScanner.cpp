/*
 * Collects scanned codes into lines of the front document, holding back the latest article until
 * its count is known. Return in the code field leads to ok(true), the button to ok(false); both
 * look the code up with findArticle. The state between scans is lastALink_ together with the
 * number in the count box. A line is written when a different article follows or the button is
 * pressed, so the last scanned article is not in the document before that.
 */
#include "articles/ui/ClScanner.h"

#include "articles/ArticleDocuments.h"
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/ui/ClArtikelWindow.h"
#include "core/boxes/Boxes.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kScannerIsbnPref = QStringLiteral("ScannerIsbn");
} // namespace

ClScanner::ClScanner(ClArtikelWindow *articles, QWidget *parent) : ClMyWindow(parent), articles_(articles)
{
    setObjectName(QStringLiteral("scanner"));
    setWindowTitle(QStringLiteral("Scanner"));
    closeOnEscape();
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    auto *form = new QFormLayout;
    EAN_ISBNTxt = new QLabel(QStringLiteral("EAN:"), central);
    EAN_ISBNTxt->setObjectName(QStringLiteral("EAN_ISBNTxt"));
    EAN_ISBNField = new QLineEdit(central);
    EAN_ISBNField->setObjectName(QStringLiteral("EAN_ISBNField"));
    form->addRow(EAN_ISBNTxt, EAN_ISBNField);
    anzahl = new QSpinBox(central);
    anzahl->setObjectName(QStringLiteral("anzahl"));
    // The lower limit of 1 keeps a pending article from ever having a count of 0.
    anzahl->setRange(1, 99999);
    form->addRow(QStringLiteral("Anzahl:"), anzahl);
    layout->addLayout(form);
    artklBezeichField = new QLabel(central);
    artklBezeichField->setObjectName(QStringLiteral("artklBezeichField"));
    layout->addWidget(artklBezeichField);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    moveButton = new QPushButton(QStringLiteral("Übernehmen"), central);
    moveButton->setObjectName(QStringLiteral("moveButton"));
    moveButton->setAutoDefault(false);
    buttons->addWidget(moveButton);
    layout->addLayout(buttons);
    setCentralWidget(central);
    connect(EAN_ISBNField, &QLineEdit::returnPressed, this, [this] { ok(true); });
    connect(moveButton, &QPushButton::clicked, this, [this] { move(); });
    resize(360, 160);
}

// Also resets a window that is already open: a pending article and its count are dropped, not
// added.
void ClScanner::openScanner()
{
    show();
    raise();
    activateWindow();
    lastALink_ = 0;
    anzahl->setValue(1);
    artklBezeichField->setText(QStringLiteral("Noch kein Artikel"));
    EAN_ISBNTxt->setText(prefBool(kScannerIsbnPref, false) ? QStringLiteral("ISBN:") : QStringLiteral("EAN:"));
    focusCode();
}

void ClScanner::focusCode()
{
    // The next scan replaces the code instead of adding to it.
    EAN_ISBNField->setFocus();
    EAN_ISBNField->selectAll();
}

// Gives an empty Dict when there is no list, no store or no match. The preference is read anew for
// each code, whereas the label changes only in openScanner.
Dict ClScanner::findArticle(const QString &code) const
{
    const ClArtikel *store = articles_ ? articles_->artikelStore() : nullptr;
    if (!store)
        return {};
    const bool isbn = prefBool(kScannerIsbnPref, false);
    for (const Value &v : store->data().items()) {
        const Dict a = v.toDict();
        if (articles_->articleShown(a) && scannerCodeMatches(a, code, isbn))
            return a;
    }
    return {};
}

bool ClScanner::addToDocument(const Dict &article)
{
    ArticleDocuments *documents = articleDocuments();
    // Quantities are in hundredths, so a count of 3 is passed as 300. A result below 0 means
    // nothing was inserted.
    const bool added = article && documents && documents->insertArticleQuantity(article, anzahl->value() * 100) >= 0;
    // Back to 1 whatever the outcome, so the next article does not inherit this count.
    anzahl->setValue(1);
    return added;
}

void ClScanner::ok(bool fromField)
{
    // Checked before anything else, so without an open document the pending article and count stay
    // untouched.
    ArticleDocuments *documents = articleDocuments();
    if (!documents || !documents->hasFrontDocument()) {
        errorBox(QStringLiteral("|Es ist kein Formular geöffnet"));
        return;
    }
    artklBezeichField->clear();
    const Dict found = findArticle(EAN_ISBNField->text().trimmed());
    if (!found) {
        artklBezeichField->setText(QStringLiteral("Kein Artikel gefunden!"));
        focusCode();
        return;
    }
    artklBezeichField->setText(dicString(found, artkey::kBezeich));
    const qint64 link = dicLong(found, artkey::kLink);
    // The pending article by its Link: wherever a sort has put it meanwhile.
    const Dict pending = lastALink_ ? artklDicForLink(lastALink_) : Dict();
    // Scanning A, A, B from a fresh start: A becomes pending with 1, then 2; B writes A with 200
    // hundredths, resets the count and becomes pending with 1.
    if (fromField && link == lastALink_) {
        anzahl->setValue(anzahl->value() + 1);
    } else if (fromField) {
        if (pending)
            addToDocument(pending);
        // With nothing pending before, the count box is left alone, so a number set before the
        // first scan applies to that article.
        lastALink_ = link;
    } else {
        // "Übernehmen" on a code typed by hand while another article is
        // pending: the pending one goes in first with its count, so no scan
        // is lost.
        if (pending && lastALink_ != link)
            addToDocument(pending);
        // If another article was pending, its insertion has just reset the count, so this one goes
        // in with 1; otherwise it takes the number in the box.
        addToDocument(found);
        // Nothing is pending now, so scanning the same article again starts a new count.
        lastALink_ = 0;
    }
    focusCode();
}

} // namespace orv
