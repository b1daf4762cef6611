#include "documents/ui/DocumentWindows.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonView.h"
#include "core/boxes/Boxes.h"
#include "core/net/SyncPause.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "documents/FakturKinds.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

namespace orv {

DocumentWindows::DocumentWindows(ClFaktur *store, QObject *parent) : QObject(parent), store_(store) {}

DocumentWindows::~DocumentWindows()
{
    for (const QPointer<ClFormular> &w : windows_)
        delete w.data();
}

ClFormular *DocumentWindows::openFaktur(qint64 fPos)
{
    if (fPos < 0 || fPos >= store_->count())
        return nullptr;
    const Dict faktDic = store_->faktDic(fPos);
    ClFormular *window = nullptr;
    for (const QPointer<ClFormular> &w : windows_)
        if (w && w->faktDic().same(faktDic))
            window = w;
    if (!window) {
        ClFormular *front = frontWindow();
        window = new ClFormular(store_);
        // Cascaded: 10 points right of and 22 below the front document window.
        if (front)
            window->move(front->pos() + QPoint(10, 22));
        else if (prefBool(QStringLiteral("OpenDefaultPos"), false) && prefHas(QStringLiteral("FormularFrame")))
            window->restoreGeometry(
                QByteArray::fromBase64(prefObject(QStringLiteral("FormularFrame"), Value()).toString().toLatin1()));
        window->setWindowOpacity(prefDouble(QStringLiteral("Transparenz"), 1.0));
        windows_.append(window);
    }
    // Bound again: a closed window was not told of re-sorts.
    window->setF_pos(fPos);
    window->show();
    store_->raiseView(window);
    window->raise();
    window->activateWindow();
    return window;
}

ClFormular *DocumentWindows::newFaktur(int kind, const Dict &person)
{
    if (!person)
        return nullptr;
    const qint64 fPos = store_->newFaktur(nullptr, Dict(), true);
    if (fPos < 0)
        return nullptr;
    store_->fillFakturFromPerson(fPos, person, kind, false);
    store_->fakt(fPos).setFStatus(qint16(kind));
    store_->insertStartArticle(fPos);
    store_->markFakturChanged(store_->faktDic(fPos));
    return openFaktur(fPos);
}

ClFormular *DocumentWindows::openFormular(int kind, const Dict &marked)
{
    // A draft without its contact would be addressed to nobody.
    const Dict person = marked ? marked : contactOfNewDocument(kind, chooser_);
    if (!person)
        return nullptr;
    if (prefBool(QStringLiteral("CloseFormulare"), false))
        closeDocumentWindows();
    const qint64 fPos = store_->newFaktur(nullptr, Dict(), true);
    if (fPos < 0)
        return nullptr;
    store_->fakt(fPos).setFStatus(qint16(kind));
    store_->fillFakturFromPerson(fPos, person, kind == kBrief ? kBrief : -1, false);
    store_->insertStartArticle(fPos);
    store_->markFakturChanged(store_->faktDic(fPos));
    return openFaktur(fPos);
}

ClFormular *DocumentWindows::newFakturFromMenu(int kind)
{
    const Dict person = contactOfNewDocument(kind, chooser_);
    return person ? newFaktur(kind, person) : nullptr;
}

ClFormular *DocumentWindows::frontWindow() const
{
    ClFormular *front = nullptr;
    for (const QPointer<ClFormular> &w : windows_)
        if (w && w->isVisible() && (!front || w->isActiveWindow()))
            front = w;
    return front;
}

void DocumentWindows::closeDocumentWindows()
{
    for (const QPointer<ClFormular> &w : windows_)
        if (w && w->isVisible())
            w->close();
}

void DocumentWindows::formatsChanged()
{
    for (const QPointer<ClFormular> &w : windows_)
        if (w && w->f_pos() >= 0 && w->f_pos() < store_->count()) {
            w->setFormatMenu();
            w->calcDisp();
        }
}

Dict contactOfNewDocument(int kind, const DocumentWindows::PersonChooser &chooser)
{
    return chooser ? chooser(kind) : choosePersonDialog(QStringLiteral("%1 für …").arg(defaultKindName(kind)));
}

namespace {

// The entry the typed name stands for: the one shown when the text is its
// name, else the only name equal to or containing the text (case aside);
// -1 for none or several.
int typedPersonItem(const QComboBox *popup)
{
    const QString typed = popup->currentText().trimmed();
    if (popup->currentIndex() >= 0 && popup->itemText(popup->currentIndex()) == typed)
        return popup->currentIndex();
    if (typed.isEmpty())
        return -1;
    if (const int exact = popup->findText(typed, Qt::MatchFixedString); exact >= 0)
        return exact;
    int found = -1;
    for (int i = 0; i < popup->count(); ++i)
        if (popup->itemText(i).contains(typed, Qt::CaseInsensitive)) {
            if (found >= 0)
                return -1;
            found = i;
        }
    return found;
}

} // namespace

Dict choosePersonDialog(const QString &title)
{
    ClPerson *persons = ClPerson::adr4c();
    if (!persons)
        return {};
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Kunde oder Lieferant:"), &dialog));
    auto *popup = new QComboBox(&dialog);
    popup->setObjectName(QStringLiteral("personPopup"));
    popup->setEditable(true);
    popup->setInsertPolicy(QComboBox::NoInsert);
    // The width doesn't follow the longest name: one of 300 characters
    // would make the dialog wider than the screen.
    popup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    popup->setMinimumContentsLength(40);
    // The entries keep the contacts themselves, not their places in the
    // store: the store sorts its contacts on the timer a moment after one
    // changed, and that may happen while this dialog waits.
    std::vector<Dict> shown;
    const Array all = dicArray(persons->baseDic(), QStringLiteral("PersonenArray"));
    for (const Value &v : all.items()) {
        const Dict p = v.toDict();
        if (dicBool(p, reckey::kDeleted))
            continue;
        QString name = getPersName1(p, 0);
        if (PersAdrView(persAdrEntry(p, 0)).isFirma() && !getPersName2Raw(p, 0).isEmpty())
            name = getPersName2Raw(p, 0) + QStringLiteral(", ") + name;
        popup->addItem(name, qlonglong(shown.size()));
        shown.push_back(p);
    }
    layout->addWidget(popup);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Ok)->setEnabled(popup->count() > 0);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    const SyncPauseGuard syncHold; // no sync block is handled in this loop
    // The choice only says for whom a new document is made: a stop by the
    // system makes none and drops it (the dialog's close counts as Cancel).
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // A name that stands for no contact, or for several, makes no document.
    const int item = typedPersonItem(popup);
    if (item < 0) {
        errorBox(QStringLiteral("|Kein Kunde oder Lieferant „%1“ eindeutig gefunden.||Es wurde kein Formular "
                                "angelegt. Bitte den Namen aus der Liste wählen.")
                     .arg(popup->currentText().trimmed()));
        return {};
    }
    return shown.at(size_t(popup->itemData(item).toLongLong()));
}

} // namespace orv
