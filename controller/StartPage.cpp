/*
 * Shows the start page and keeps its texts current. A click on a button goes through openList(),
 * which triggers the window menu's action of the same object name, so the page opens no window
 * itself. The menu's triggered signal stores that name under kLastList, and refresh() turns the
 * stored name into the label of the last button. event() runs refresh() whenever the page is shown
 * or its window becomes active.
 */
#include "controller/StartPage.h"

#include "articles/ClArtikel.h"
#include "contacts/ClPerson.h"
#include "core/Globals.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/text/CountText.h"
#include "documents/ClFaktur.h"
#include "framework/ListFunctions.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

// The firm setting that names the window-menu item of the list opened last.
const QString kLastList = QStringLiteral("LetzteListe");

// Walks the records instead of taking the array's size, because records marked Deleted still stand
// in the array.
qint64 liveRecords(const Array &records)
{
    qint64 n = 0;
    for (const Value &v : records.items())
        n += dicBool(v.toDict(), QStringLiteral("Deleted")) ? 0 : 1;
    return n;
}

} // namespace

StartPage::StartPage(QMenu *windows, QWidget *parent) : QWidget(parent), windows_(windows)
{
    setObjectName(QStringLiteral("startPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    firm_ = new QLabel(this);
    firm_->setObjectName(QStringLiteral("firmName"));
    QFont big = firm_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    firm_->setFont(big);
    layout->addWidget(firm_);
    layout->addSpacing(12);
    contacts_ = listButton("openPersonen");
    articles_ = listButton("openArtikel");
    documents_ = listButton("openFakturierung");
    for (QPushButton *b : {contacts_, articles_, documents_})
        layout->addWidget(b, 0, Qt::AlignLeft);
    layout->addSpacing(12);
    last_ = new QPushButton(this);
    last_->setObjectName(QStringLiteral("lastList"));
    // The stored name is read at the click, not when the button is made, so the button follows
    // every later change of kLastList.
    connect(last_, &QPushButton::clicked, this, [this] { openList(prefObject(kLastList, Value()).toString()); });
    layout->addWidget(last_, 0, Qt::AlignLeft);
    layout->addStretch(1);
    // Every list opened from the window menu, also by its keys or the
    // toolbar, is the one to open again.
    if (windows_)
        connect(windows_, &QMenu::triggered, this, [this](QAction *item) {
            if (item->objectName().startsWith(QLatin1String("open")))
                setPrefObject(kLastList, Value(item->objectName()));
        });
}

// The item name is captured as a bare pointer and read again at each click, so it must outlive the
// button; the constructor passes string literals.
QPushButton *StartPage::listButton(const char *item)
{
    auto *button = new QPushButton(this);
    button->setObjectName(QString::fromLatin1(item));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, item] { openList(QString::fromLatin1(item)); });
    return button;
}

void StartPage::openList(const QString &item)
{
    // Triggering the action, rather than opening a window here, also sends the menu's triggered
    // signal that records the list. A missing menu, an unknown name or a hidden action does
    // nothing.
    if (QAction *a = windows_ ? windows_->findChild<QAction *>(item) : nullptr; a && a->isVisible())
        a->trigger();
}

void StartPage::refresh()
{
    const QString firm = dicString(dic4Link(g.mandantList, g.mandantLink), QStringLiteral("Name"));
    firm_->setText(firm.isEmpty() ? g.displayName : firm);
    if (ClPerson *p = ClPerson::adr4c())
        contacts_->setText(countText(liveRecords(p->data()), QStringLiteral("Kontakt"), QStringLiteral("Kontakte")));
    if (ClArtikel *a = ClArtikel::adr4c())
        articles_->setText(countText(liveRecords(a->data()), QStringLiteral("Artikel"), QStringLiteral("Artikel")));
    if (ClFaktur *f = ClFaktur::adr4c()) {
        qint64 live = 0;
        for (qint64 i = 0; i < f->count(); ++i)
            live += f->isDeleted(i) ? 0 : 1;
        documents_->setText(countText(live, QStringLiteral("Formular"), QStringLiteral("Formulare")));
    }
    const QString last = prefObject(kLastList, Value()).toString();
    // findChild() without a name would match the first action it meets, so an empty setting is not
    // looked up.
    const QAction *item = windows_ && !last.isEmpty() ? windows_->findChild<QAction *>(last) : nullptr;
    last_->setVisible(item && item->isVisible());
    // The & in a menu title only marks its shortcut letter: "&Artikel" becomes "Artikel".
    if (item)
        last_->setText(QStringLiteral("Zuletzt geöffnet: %1").arg(QString(item->text()).remove(u'&')));
}

bool StartPage::event(QEvent *event)
{
    // The figures are fresh each time the main window comes to the front.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate)
        refresh();
    return QWidget::event(event);
}

} // namespace orv
