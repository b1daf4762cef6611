/*
 * Runs the small modal dialogs and the on-screen box as a user would, with clicks and keys. Each
 * dialog's open call blocks until it is closed, so a ModalDriver is set up first and its callback
 * fills in the fields and ends the dialog. The driver lives in its own scope when a test opens
 * more than one dialog, so each opening has its own callback. What is compared is the returned
 * value and, where there is one, the state left behind.
 */
#include "core/Globals.h"
#include "core/log/SecretMask.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditDatum.h"
#include "core/ui/ClEditDatumGrafik.h"
#include "core/ui/ClEditName.h"
#include "core/ui/ClEditPassword.h"
#include "core/ui/QtPrompter.h"
#include "tests/support/ModalDriver.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMessageBox>
#include <gtest/gtest.h>

using namespace orv;
using test::ModalDriver;

TEST(SmallDialogs, PasswordGivesTheTextOnOkAndNothingOnCancel)
{
    ClEditPassword dialog;
    {
        ModalDriver driver([](QWidget *w) {
            auto *field = w->findChild<QLineEdit *>(QStringLiteral("passwordField"));
            ASSERT_NE(field, nullptr);
            // The field must be empty at every opening and hide what is typed.
            EXPECT_TRUE(field->text().isEmpty());
            EXPECT_EQ(field->echoMode(), QLineEdit::Password);
            field->setText(QStringLiteral("Geheim"));
            ModalDriver::clickButton(w, QStringLiteral("okButton"));
        });
        EXPECT_EQ(dialog.open(), std::optional<QString>(QStringLiteral("Geheim")));
    }
    EXPECT_TRUE(dialog.passwordField->text().isEmpty()); // no copy stays in the field
    // A password that was entered is known to the mask from then on, so it no longer appears in
    // text passed through maskSecrets.
    EXPECT_EQ(maskSecrets(QStringLiteral("mit Geheim")), QStringLiteral("mit ********"));
    // The last exit button is 0 for OK and 1 for cancel, as the second run shows.
    EXPECT_EQ(g.lastExitButton, 0);
    {
        ModalDriver driver([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("passwordField"))->setText(QStringLiteral("x"));
            ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        // Cancel gives no value at all, which differs from an empty password.
        EXPECT_EQ(dialog.open(), std::nullopt);
    }
    EXPECT_EQ(g.lastExitButton, 1);
}

TEST(SmallDialogs, NameKeepsTheGivenTextOnCancel)
{
    ClEditName dialog;
    {
        ModalDriver driver([](QWidget *w) {
            auto *field = w->findChild<QLineEdit *>(QStringLiteral("nameField"));
            EXPECT_EQ(field->text(), QStringLiteral("Alt"));
            field->setText(QStringLiteral("Neu"));
            ModalDriver::clickButton(w, QStringLiteral("cancelButton"));
        });
        // Cancel returns the text passed in, not the edited one, so a caller can take over the
        // result without asking how the dialog ended.
        EXPECT_EQ(dialog.open(QStringLiteral("Alt")), QStringLiteral("Alt"));
    }
    {
        ModalDriver driver([](QWidget *w) {
            w->findChild<QLineEdit *>(QStringLiteral("nameField"))->setText(QStringLiteral("Neu"));
            // Return has the same effect as the OK button.
            ModalDriver::pressKey(w, Qt::Key_Return);
        });
        EXPECT_EQ(dialog.open(QStringLiteral("Alt")), QStringLiteral("Neu"));
    }
}

TEST(SmallDialogs, DateWithItsDeleteBox)
{
    ClEditDatum dialog;
    ModalDriver driver([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Lieferdatum"));
        auto *check = w->findChild<QCheckBox *>(QStringLiteral("deleteDateCheck"));
        auto *field = w->findChild<QDateEdit *>(QStringLiteral("datumField"));
        EXPECT_FALSE(check->isChecked());
        EXPECT_EQ(field->date(), QDate(2026, 3, 2));
        check->setChecked(true);
        // Ticking the box hides the date field.
        EXPECT_TRUE(field->isHidden());
        ModalDriver::clickButton(w, QStringLiteral("okButton"));
    });
    // The date comes back even with the delete box ticked. A caller has to ask deleteDate() as
    // well, or it would store the date again.
    EXPECT_EQ(dialog.open(QDate(2026, 3, 2), QStringLiteral("Lieferdatum")), std::optional<QDate>(QDate(2026, 3, 2)));
    EXPECT_TRUE(dialog.deleteDate());
}

TEST(SmallDialogs, GraphicalDateSitsBelowTheMouse)
{
    // The top edge lies at the mouse, the box centred on it horizontally.
    EXPECT_EQ(ClApp::datumGrafikOrigin(QPoint(500, 400), QSize(200, 150)), QPoint(400, 400));
    // Half of 201 is cut to 100, and the result may lie left of the screen's origin; this function
    // does not shift it back.
    EXPECT_EQ(ClApp::datumGrafikOrigin(QPoint(0, 0), QSize(201, 80)), QPoint(-100, 0));
    ClEditDatumGrafik dialog;
    ModalDriver driver([](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cancelButton")); });
    EXPECT_EQ(dialog.open(QDate(2026, 1, 5), QStringLiteral("Datum")), std::nullopt);
}

// The on-screen alert: display name as title, Return on the first button,
// Escape on the second even when its title is empty.
TEST(OnScreenBoxes, ReturnAndEscape)
{
    QtPrompter prompter;
    BoxRequest r;
    r.kind = BoxRequest::Kind::Ask;
    r.title = QStringLiteral("Orvidan X");
    r.text = QStringLiteral("Spalten zurücksetzen?");
    // The list position is the button's number. The empty title in the middle keeps number 1, so
    // Abbrechen is 2.
    r.buttons = QStringList{QStringLiteral("Löschen"), QString(), QStringLiteral("Abbrechen")};
    {
        ModalDriver driver([](QWidget *w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Orvidan X"));
            ModalDriver::pressKey(w, Qt::Key_Escape);
        });
        // Escape answers 1, the button without a title, and not 2 for Abbrechen.
        EXPECT_EQ(prompter.show(r), 1);
    }
    {
        ModalDriver driver([](QWidget *w) { ModalDriver::pressKey(w, Qt::Key_Return); });
        EXPECT_EQ(prompter.show(r), 0);
    }
}
