// The names a pop-up offers stand in German order on the demo firm,
// whatever order their list keeps: the payment methods of the contact
// editor and the accounts of the bookings list's filter. A user finds the
// entry by typing its first letter, umlaut included.

#include "bookkeeping/BuchungListFilter.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "contacts/ClPerson.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "core/record/Accessors.h"
#include "core/text/GermanOrder.h"
#include "tests/app/AppFixture.h"
#include "tests/support/TestPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace orv;
using namespace orv::test;

namespace {

// The titles of the pop-up's items from `first` up to `end` (not included).
QStringList titlesOf(const QComboBox *popup, int first, int end)
{
    QStringList titles;
    for (int i = first; i < end; ++i)
        titles << popup->itemText(i);
    return titles;
}

// The position of the first title that starts with the name, or -1.
qsizetype indexOfName(const QStringList &titles, const QString &name)
{
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles.at(i).startsWith(name))
            return i;
    return -1;
}

bool inGermanOrder(const QStringList &titles)
{
    for (qsizetype i = 1; i < titles.size(); ++i)
        if (compareGerman(titles.at(i - 1), titles.at(i)) > 0)
            return false;
    return true;
}

} // namespace

TEST_F(AppTest, PaymentMethodsOfTheContactEditorStandInGermanOrder)
{
    TestPrompter boxes;
    // Two payment methods added at the end of the firm's list.
    const Array methods = ClPerson::adr4c()->zahlartArray();
    for (const auto &[link, name] : {std::pair{901, "Überweisung"}, std::pair{902, "Abbuchung"}}) {
        const Dict z = Dict::make();
        setDicLong(z, QStringLiteral("Link"), link);
        setDicStr(z, QStringLiteral("Name"), QString::fromUtf8(name));
        methods.append(z);
    }

    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    auto *list = visibleWindow<ClPersonList>();
    ASSERT_NE(list, nullptr);
    const Dict contact = list->disp().at(0).toDict();
    doubleClickRow(list->listView(), 0);
    auto *editor = visibleWindow<ClEditPerson>();
    ASSERT_NE(editor, nullptr);
    QComboBox *popup = editor->zahlartPopup;
    const QStringList titles = titlesOf(popup, 0, popup->count() - 2); // the separator and the list's editor close it
    EXPECT_TRUE(inGermanOrder(titles)) << qPrintable(titles.join(u'|'));
    // Each title carries the terms after the name; numbers by their value.
    EXPECT_EQ(indexOfName(titles, QStringLiteral("8 Tage")), 0);
    EXPECT_LT(indexOfName(titles, QStringLiteral("14 Tage")), indexOfName(titles, QStringLiteral("Abbuchung")));
    const qsizetype transfer = indexOfName(titles, QStringLiteral("Überweisung"));
    EXPECT_GE(transfer, 0);
    EXPECT_LT(transfer, indexOfName(titles, QStringLiteral("Unbestimmt")));

    // "Ü" typed on the pop-up picks the transfer; OK keeps it.
    (void)QTest::qWaitFor([editor] {
        QApplication::setActiveWindow(editor->window());
        return QApplication::activeWindow() == editor->window();
    }, 5000);
    popup->setFocus();
    QTest::sendKeyEvent(QTest::Click, popup, Qt::Key_unknown, QStringLiteral("Ü"), Qt::NoModifier);
    EXPECT_TRUE(popup->currentText().startsWith(QStringLiteral("Überweisung"))) << qPrintable(popup->currentText());
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(dicLong(contact, QStringLiteral("ZahlartLink")), 901);
    for (const QString &b : boxes.unexpected())
        ADD_FAILURE() << qPrintable(b);
}

TEST_F(AppTest, AccountsOfTheBookingsFilterStandInGermanOrder)
{
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
    auto *list = visibleWindow<ClBuchungList>();
    ASSERT_NE(list, nullptr);
    QComboBox *popup = list->filterPopup;
    int separator = -1;
    for (int i = 0; i < popup->count() && separator < 0; ++i)
        if (popup->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator") && i > 0)
            separator = i;
    ASSERT_GT(separator, 0);
    // The money accounts, then after the separator the other accounts.
    int firstAccount = separator;
    while (firstAccount > 0 && popup->itemData(firstAccount - 1).toLongLong() >= kBuchFilterFirstKonto)
        --firstAccount;
    const QStringList money = titlesOf(popup, firstAccount, separator);
    const QStringList others = titlesOf(popup, separator + 1, popup->count());
    ASSERT_GE(money.size(), 2);
    ASSERT_GE(others.size(), 2);
    EXPECT_TRUE(inGermanOrder(money)) << qPrintable(money.join(u'|'));
    EXPECT_TRUE(inGermanOrder(others)) << qPrintable(others.join(u'|'));
}
