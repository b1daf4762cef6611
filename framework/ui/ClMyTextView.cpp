/*
 * Extends the standard text menu with a date stamp, the removal of text attributes and, when
 * addItems is set, two save entries. It also gives the keypad's Enter a meaning of its own: it
 * takes the entry in an editor, or else clicks the dialog's default button.
 */
#include "framework/ui/ClMyTextView.h"

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/text/DecimalText.h"
#include "core/time/DateText.h"
#include "core/time/TimeBase.h"
#include "framework/FrameworkTexts.h"
#include "framework/ui/TableController.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QTextCursor>

namespace orv {

namespace {
// The menu is the parent of the action, so deleting the menu frees its items too.
QAction *makeItem(QMenu *menu, const char *title) { return new QAction(localized(QString::fromUtf8(title)), menu); }
} // namespace

// Tab leaves the field, so it cannot be typed as a character here.
ClMyTextView::ClMyTextView(QWidget *parent) : QTextEdit(parent) { setTabChangesFocus(true); }

// The caller owns the returned menu. The positions count the items already inserted, so the calls
// must stay in rising order; an index past the end appends.
QMenu *ClMyTextView::menuForEvent()
{
    QMenu *menu = createStandardContextMenu();
    auto insertAt = [menu](int index, QAction *item) {
        const QList<QAction *> items = menu->actions();
        menu->insertAction(index < items.size() ? items.at(index) : nullptr, item);
    };
    QAction *date = makeItem(menu, texts::kInsertDate);
    connect(date, &QAction::triggered, this, &ClMyTextView::insertDate);
    insertAt(4, date);
    QAction *attr = makeItem(menu, texts::kDeleteAttributes);
    connect(attr, &QAction::triggered, this, &ClMyTextView::deleteAttri);
    insertAt(5, attr);
    if (addItems) {
        QAction *save = makeItem(menu, "Save");
        connect(save, &QAction::triggered, this, &ClMyTextView::saveText);
        insertAt(6, save);
        QAction *saveAs = makeItem(menu, "Save As...");
        connect(saveAs, &QAction::triggered, this, &ClMyTextView::saveTextAs);
        insertAt(7, saveAs);
    }
    return menu;
}

void ClMyTextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = menuForEvent();
    // popup returns at once while the menu is still open, so the menu has to delete itself on
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// A selection is replaced by the date, as with typed text.
void ClMyTextView::insertDate() { textCursor().insertText(dateText(nowDate(), 1) + QStringLiteral(": ")); }

void ClMyTextView::deleteAttri()
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection()) {
        errorBox(QString::fromUtf8(texts::kNothingSelected));
        return;
    }
    cursor.beginEditBlock();
    QTextCharFormat plain;
    plain.setForeground(QGuiApplication::palette().color(QPalette::Text));
    // Replaces the whole character format rather than merging, so font, bold and colours of the
    // selection all go and only the palette's text colour is set.
    cursor.setCharFormat(plain);
    cursor.endEditBlock();
    Q_EMIT textChanged();
}

void ClMyTextView::keyPressEvent(QKeyEvent *event)
{
    // Key_Enter is the keypad key; the main Return key arrives as Key_Return and still starts a
    // new line.
    if (event->key() == Qt::Key_Enter) {
        if (myController && myController->isEditor()) {
            myController->takeEntry(this);
            return;
        }
        // Elsewhere Enter presses the window's default button.
        if (auto *dialog = qobject_cast<QDialog *>(window())) {
            // Without a default button the loop ends and Enter falls through to the text as a line
            // break.
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->isDefault()) {
                    b->click();
                    return;
                }
        }
    }
    QTextEdit::keyPressEvent(event);
}

} // namespace orv
