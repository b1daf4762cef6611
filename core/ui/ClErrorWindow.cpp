/*
 * Keeps a running message log on screen: setText stamps a text with the time of platform::clock()
 * and adds it to one read-only QTextEdit. That document is the only store of the entries, so
 * clear() drops them for good, while ok() only closes the window and leaves them in place.
 */
#include "core/ui/ClErrorWindow.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

ClErrorWindow::ClErrorWindow(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("ErrorWin"));
    textView = new QTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setReadOnly(true);
    clearButton = new QPushButton(QStringLiteral("Löschen"), this);
    clearButton->setObjectName(QStringLiteral("clearButton"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(textView);
    layout->addLayout(buttons);
    resize(560, 320);
    connect(clearButton, &QPushButton::clicked, this, &ClErrorWindow::clear);
    connect(okButton, &QPushButton::clicked, this, &ClErrorWindow::ok);
}

void ClErrorWindow::setText(const QString &text, const QColor &color)
{
    const QLocale locale;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::clock().wallMs());
    // The newline leads the entry instead of ending it, so each stamp starts a line of its own,
    // whatever the text before it ended with.
    const QString prefix =
        QStringLiteral("\n%1 %2: ")
            .arg(locale.toString(now.date(), QLocale::ShortFormat), now.time().toString(QStringLiteral("HH:mm:ss")));
    const QColor textColor = textView->palette().color(QPalette::Text);
    QTextCharFormat prefixFormat;
    // Stamp and message each get an explicit colour. Without it, the stamp after a red message
    // would take over the red found at the insertion point.
    prefixFormat.setForeground(textColor);
    QTextCharFormat messageFormat;
    messageFormat.setForeground(color.isValid() ? color : textColor);
    // Always at the end: inserting at a selection the user made would
    // replace earlier entries.
    QTextCursor cursor(textView->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(prefix, prefixFormat);
    cursor.insertText(text, messageFormat);
    // The local cursor scrolls nothing, so the view's own cursor has to follow to the end. This
    // also drops a selection the user had made.
    textView->moveCursor(QTextCursor::End);
    textView->ensureCursorVisible();
}

void ClErrorWindow::clear() { textView->clear(); }

void ClErrorWindow::ok() { close(); }

} // namespace orv
