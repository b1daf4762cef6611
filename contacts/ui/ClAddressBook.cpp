/*
 * Shows the address book's cards as a sorted list and hands the files of the selected rows to
 * whichever callback is set. A waiting editor goes before the import and gets a single path. It
 * has to be set before showABWindow, because that call picks the selection mode and the button
 * title from it. Each row carries its card's path as user data, so sorting does not break the link
 * to the card.
 */
#include "contacts/ui/ClAddressBook.h"

#include "contacts/AddressBookFolder.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

ClAddressBook::ClAddressBook(QWidget *parent) : ClMyWindow(parent)
{
    setObjectName(QStringLiteral("addressBook"));
    closeOnEscape();
    setWindowTitle(QStringLiteral("Adressbuch"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    peoplePickerView = new QListWidget(central);
    peoplePickerView->setObjectName(QStringLiteral("peoplePickerView"));
    layout->addWidget(peoplePickerView);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    button = new QPushButton(QStringLiteral("Importieren"), central);
    button->setObjectName(QStringLiteral("button"));
    buttons->addWidget(button);
    layout->addLayout(buttons);
    setCentralWidget(central);
    connect(button, &QPushButton::clicked, this, &ClAddressBook::buttonPressed);
    resize(420, 480);
}

void ClAddressBook::showABWindow(AddressBookFolder &folder)
{
    peoplePickerView->clear();
    for (const AddressBookCard *card : folder.people()) {
        QString text = card->card.firstText(QStringLiteral("FN"));
        // Only the first component of ORG is shown, and value(0) gives an empty string when there
        // is none. An organisation equal to FN is left out, so a company card reads "Muster GmbH"
        // and not "Muster GmbH – Muster GmbH".
        const QString org = card->card.first(QStringLiteral("ORG"))
                                ? card->card.first(QStringLiteral("ORG"))->components().value(0)
                                : QString();
        if (!org.isEmpty() && org != text)
            text += QStringLiteral(" – ") + org;
        if (const QString mail = card->card.firstText(QStringLiteral("EMAIL")); !mail.isEmpty())
            text += QStringLiteral(" <") + mail + u'>';
        auto *item = new QListWidgetItem(text, peoplePickerView);
        item->setData(Qt::UserRole, card->path);
    }
    peoplePickerView->sortItems();
    set_status();
    show();
    raise();
    activateWindow();
}

void ClAddressBook::set_status()
{
    const bool link = bool(waitingEditor);
    peoplePickerView->setSelectionMode(link ? QAbstractItemView::SingleSelection
                                            : QAbstractItemView::ExtendedSelection);
    button->setText(link ? QStringLiteral("Verknüpfen") : QStringLiteral("Importieren"));
}

void ClAddressBook::buttonPressed()
{
    QStringList paths;
    for (const QListWidgetItem *item : peoplePickerView->selectedItems())
        paths << item->data(Qt::UserRole).toString();
    if (waitingEditor) {
        if (paths.isEmpty())
            return;
        // The member is emptied before the call, so code that comes back into this window finds no
        // waiting editor. The explicit nullptr is needed because a moved-from std::function has no
        // specified content.
        const auto editor = std::move(waitingEditor);
        waitingEditor = nullptr;
        editor(paths.first());
        close();
        return;
    }
    if (importPersons && !paths.isEmpty())
        importPersons(paths);
}

} // namespace orv
