/*
 * Edits rich text that belongs to a format, to a file or to nothing yet, and brings it back there.
 * formatID and path hold that target: opening a file clears formatID, opening a string clears
 * path, and saveText chooses between the format list and the file. The document's modified flag
 * runs through it all: loading and storing clear it, and closing a visible window with the flag
 * set asks first. The password of an enciphered file is kept for later saves.
 */
#include "output/ui/TextEditorWindow.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/text/DarkModeText.h"
#include "core/text/Format.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditPassword.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "framework/ui/ClListbox.h"
#include "output/RichTextDocument.h"
#include "output/TextFiles.h"
#include "output/documents/FormularFormats.h"
#include "output/ui/PlaceholderMenu.h"
#include "platform/Beep.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kTextKey = QStringLiteral("Text");

QAction *toolAction(QToolBar *bar, const QString &name, const QString &title, const QString &tip,
                    const std::function<void()> &slot)
{
    QAction *a = bar->addAction(title);
    a->setObjectName(name);
    a->setToolTip(tip);
    QObject::connect(a, &QAction::triggered, bar, slot);
    return a;
}

// A tool button that opens its menu at once; the button is named, the menu too.
QToolButton *addMenuButton(QToolBar *bar, const QString &name, const QString &title, const QString &tip, QMenu *menu)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(name);
    button->setText(title);
    button->setToolTip(tip);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    bar->addWidget(button);
    return button;
}

// Linear search for the first entry with this link that is not marked deleted. Without a match the
// result is an empty Dict, which tests false; storeFormatText relies on that to notice that a
// format is gone.
Dict entryWithLink(const Array &entries, qint64 link)
{
    for (qsizetype i = 0; i < entries.count(); ++i) {
        const Dict entry = entries.at(i).toDict();
        if (entry && dicLong(entry, reckey::kLink) == link && !dicBool(entry, reckey::kDeleted))
            return entry;
    }
    return Dict();
}

} // namespace

TextEditorWindow::TextEditorWindow(QWidget *parent) : ClEditor(parent)
{
    setObjectName(QStringLiteral("Editor"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Both questions to the user are replaceable functions, and nullopt means cancelled. A program
    // without an application object or password box therefore behaves as if the user had
    // cancelled.
    askPassword = []() -> std::optional<QString> {
        if (!theApp || !theApp->getPasswortBox())
            return std::nullopt;
        return theApp->getPasswortBox()->open();
    };
    chooseSavePath = [](const QString &title, const QString &name) {
        return savePanel(QStringLiteral("LastTextDirectory"), title, name, QStringLiteral("rtf"), QString(), QString());
    };

    textView = new QTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setAcceptRichText(true);
    // The filter lets this window see key presses before the text view handles them, which the
    // Enter key of the number pad needs.
    textView->installEventFilter(this);
    // Qt shows the modified state at the [*] in the window title, which changeEvent makes sure is
    // there.
    connect(textView->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);

    toolbar = new QToolBar(QStringLiteral("EditorToolbar"), this);
    toolbar->setObjectName(QStringLiteral("EditorToolbar"));
    takeAction_ = toolAction(toolbar, QStringLiteral("Take"), QStringLiteral("Übernehmen"),
                             QStringLiteral("Als neues Format sichern und Editor schließen (auch mit Enter-Taste)"),
                             [this] { takeEntry(); });
    auto *actionMenu = new QMenu(this);
    actionMenu->setObjectName(QStringLiteral("ActionMenu"));
    const auto menuItem = [this, actionMenu](const QString &name, const QString &title, auto slot) {
        QAction *a = actionMenu->addAction(title);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
    };
    menuItem(QStringLiteral("saveText"), QStringLiteral("Sichern"), [this] { saveText(true); });
    menuItem(QStringLiteral("saveTextAs"), QStringLiteral("Sichern unter …"), [this] { saveTextAs(); });
    menuItem(QStringLiteral("saveEncipheredAs"), QStringLiteral("Verschlüsselt sichern unter …"),
             [this] { saveEncipheredAs(); });
    addMenuButton(toolbar, QStringLiteral("ActionMenu"), QStringLiteral("Aktion"), QStringLiteral("Aktionen"),
                  actionMenu);
    placeholderPopup = makePlaceholderMenu(this, [this](const QString &p) { insertPlaceholder(p); });
    addMenuButton(toolbar, QStringLiteral("Placeholder"), QStringLiteral("Platzhalter"),
                  QStringLiteral("Platzhalter einfügen"), placeholderPopup);
    toolAction(toolbar, QStringLiteral("Font"), QStringLiteral("Schrift …"), QStringLiteral("Schrift wählen"),
               [this] { chooseFont(); });
    toolAction(toolbar, QStringLiteral("Color"), QStringLiteral("Farbe …"), QStringLiteral("Textfarbe wählen"),
               [this] { chooseColor(); });
    toolAction(toolbar, QStringLiteral("Find"), QStringLiteral("Suchen"), QStringLiteral("Im Text suchen"),
               [this] { showFindBar(); });
    toolAction(toolbar, QStringLiteral("Print"), QStringLiteral("Drucken …"), QStringLiteral("Text drucken"),
               [this] { print(); });

    findBar = new QWidget(this);
    findBar->setObjectName(QStringLiteral("findBar"));
    auto *findLayout = new QHBoxLayout(findBar);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("Suchen:"), findBar));
    findField = new QLineEdit(findBar);
    findField->setObjectName(QStringLiteral("findField"));
    findLayout->addWidget(findField, 1);
    auto *previous = new QPushButton(QStringLiteral("Zurück"), findBar);
    auto *next = new QPushButton(QStringLiteral("Weiter"), findBar);
    auto *done = new QPushButton(QStringLiteral("Fertig"), findBar);
    findLayout->addWidget(previous);
    findLayout->addWidget(next);
    findLayout->addWidget(done);
    connect(findField, &QLineEdit::returnPressed, this, [this] { findNext(false); });
    connect(next, &QPushButton::clicked, this, [this] { findNext(false); });
    connect(previous, &QPushButton::clicked, this, [this] { findNext(true); });
    connect(done, &QPushButton::clicked, findBar, &QWidget::hide);
    findBar->hide();
    // Strg+F is the menu bar's "Bearbeiten" → "Suchen", which opens this bar.

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(findBar);
    layout->addWidget(textView, 1);
    resize(720, 560);
    // A new window has neither format nor path, so the take action starts disabled. Code that
    // changes either of the two must call this again.
    updateTakeAction();
}

TextEditorWindow::~TextEditorWindow()
{
    if (password_)
        password_->fill(u'\0');
}

// Filling the document counts as a change, so the modified flag is cleared afterwards; otherwise a
// text just opened would ask to be saved on closing.
void TextEditorWindow::setText(const AttrString &text)
{
    fillTextDocument(*textView->document(), text);
    textView->document()->setModified(false);
    textView->moveCursor(QTextCursor::Start);
}

AttrString TextEditorWindow::text() const { return attrStringOfDocument(*textView->document()); }

bool TextEditorWindow::isEdited() const { return textView->document()->isModified(); }

bool TextEditorWindow::hasTarget() const { return formatID != 0 || !path.isEmpty(); }

void TextEditorWindow::updateTakeAction() { takeAction_->setEnabled(hasTarget()); }

void TextEditorWindow::openEditorText(const QString &file, bool)
{
    // The file is read before any member changes, so a failed read leaves the present text and its
    // target intact. The error may be empty, and then no box appears.
    const TextFileRead read = readTextFile(file, askPassword);
    if (read.status != TextFileRead::Read) {
        if (!read.error.isEmpty())
            errorBox(read.error);
        // A window made only for this file goes again; one with a text stays as it was.
        if (path.isEmpty() && formatID == 0 && textView->document()->isEmpty())
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // Dropping the format and its list makes the next save go to the file instead of a format
    // edited here before.
    formatID = 0;
    formatArt = -1;
    listbox_ = nullptr;
    listFormats_ = Array();
    path = file;
    enciphered = read.enciphered;
    if (password_)
        password_->fill(u'\0');
    // A plain file leaves no password behind, so the one of an earlier enciphered file cannot be
    // used for it.
    password_ = enciphered ? std::optional<QString>(read.password) : std::nullopt;
    setText(darkModeText(read.text));
    const QString name = QFileInfo(file).fileName();
    setWindowTitle(enciphered ? QStringLiteral("C4 ") + name : name);
    updateTakeAction();
}

// A kind of 0 or more is the position of a text inside a form format; a negative kind means that
// the format is itself an entry of the listbox. Only in the second case is the listbox's array
// kept for the later search. With format 0 the text has no target, and saving asks for a file.
ClEditor *TextEditorWindow::openEditorWithString(const AttrString &text, qint64 format, QObject *listbox, int kind)
{
    formatID = format;
    formatArt = kind;
    listbox_ = listbox;
    listFormats_ = Array();
    if (auto *box = qobject_cast<ClListbox *>(listbox); box && kind < 0)
        listFormats_ = box->store()->data();
    path.clear();
    enciphered = false;
    password_.reset();
    setText(darkModeText(text));
    updateTakeAction();
    return this;
}

// Finds the entry again by its link at the time of saving instead of holding on to it since
// opening. With formatID 12 and formatArt 2 it looks up form format 12 and takes the third element
// of its array; with formatArt -1 it takes entry 12 of the listbox's array itself. A position
// beyond the end of the array counts as a missing format.
bool TextEditorWindow::storeFormatText()
{
    Dict entry;
    Dict format;
    if (formatArt >= 0) {
        format = entryWithLink(formularFormatArray(), formatID);
        const Array kinds = dicArray(format, formular::kArtArray);
        if (format && formatArt < kinds.count())
            entry = kinds.at(formatArt).toDict();
    } else {
        entry = entryWithLink(listFormats_, formatID);
        format = entry;
    }
    if (!entry) {
        // Deleted meanwhile, here or on another station: the edit stays in
        // the editor, which can still save it as a file.
        errorBox(QStringLiteral("|Format gibt es nicht mehr|Der Text bleibt im Editor und lässt sich mit "
                                "„Sichern unter …“ als Datei sichern."));
        return false;
    }
    entry.insert(kTextKey, Value(text()));
    // The change marks go on the format as a whole, even when the text belongs to one of the
    // elements inside it.
    setDicBool(format, QStringLiteral("Changed"), true);
    markChanged(format, 0);
    // The list that owns the format has to learn of the change: the ClFaktur store for form
    // formats, the listbox for the others.
    if (formatArt >= 0) {
        if (ClFaktur *store = ClFaktur::adr4c())
            store->setListChanged(true);
    } else if (auto *box = qobject_cast<ClBase *>(listbox_.data())) {
        box->setListChanged(true);
    }
    // The flag is cleared before the signal, so receivers already see the editor as unedited.
    textView->document()->setModified(false);
    Q_EMIT formatTaken(formatID, formatArt);
    return true;
}

// With asFormat false the text goes to a file even if it belongs to a format; with true it does so
// only when there is no format.
bool TextEditorWindow::saveText(bool asFormat)
{
    if (asFormat && formatID != 0)
        return storeFormatText();
    return saveFile(true);
}

// Writes to path, or to a file the panel names while path is empty. Path, title and password
// change only after the write has succeeded, so a failure here leaves them as they were on entry.
bool TextEditorWindow::saveFile(bool mayChangePassword)
{
    QString target = path;
    if (target.isEmpty()) {
        const std::optional<QString> chosen =
            chooseSavePath(QStringLiteral("Text sichern"), titleName() + QStringLiteral(".rtf"));
        if (!chosen)
            return false;
        target = *chosen;
    }
    // In maintenance mode Option-save gives an enciphered text a new
    // password; it holds from the moment the file is written with it.
    std::optional<QString> fresh;
    if (mayChangePassword && enciphered && g.master && g.optionKey) {
        fresh = askNewPassword();
        if (!fresh)
            return false;
    }
    // The new password is used if one was asked for, else the kept one. A text that is not
    // enciphered gets nullopt whatever password_ holds.
    const std::optional<QString> &key = fresh ? fresh : password_;
    if (const std::optional<QString> error = writeTextFile(target, text(), enciphered ? key : std::nullopt)) {
        if (fresh)
            fresh->fill(u'\0');
        errorBox(*error);
        return false;
    }
    if (fresh) {
        if (password_)
            password_->fill(u'\0');
        password_ = std::move(fresh);
    }
    path = target;
    const QString name = QFileInfo(target).fileName();
    setWindowTitle(enciphered ? QStringLiteral("C ") + name : name);
    // For a format this file is only a copy. The flag stays set because the format itself does not
    // have the changes yet, so closing still asks.
    if (formatID == 0)
        textView->document()->setModified(false);
    updateTakeAction();
    return true;
}

// The order matters: first the text's own place, then a recovery copy, and at last only a line in
// the log. Since path is not empty and saveFile gets false, neither the save panel nor the
// password question can come up.
void TextEditorWindow::saveAsItStands()
{
    bool saved = false;
    if (formatID != 0)
        saved = storeFormatText();
    else if (!path.isEmpty())
        saved = saveFile(false);
    if (saved)
        return;
    // A text without a place of its own (a new one, or one whose file
    // cannot be written) is kept as a recovery copy in the data folder.
    if (const std::optional<QString> copy = writeRecoveryCopy()) {
        protocolError("Beenden auf Anforderung des Systems: der Text \"%@\" ist als \"%@\" aufbewahrt", titleName(),
                      *copy);
        return;
    }
    protocolError("Beenden auf Anforderung des Systems: der Text \"%@\" konnte nicht ohne Rückfrage gesichert "
                  "werden",
                  titleName());
}

std::optional<QString> TextEditorWindow::writeRecoveryCopy()
{
    // The qualified name reaches the free function; without it the member of the same name would
    // hide it. An enciphered text passes its password along, a plain one passes nullopt.
    return orv::writeRecoveryCopy(titleName(), text(), enciphered ? password_ : std::nullopt);
}

// Setting path first lets saveFile write there without opening a second panel. A text from a
// format keeps its formatID, so a later plain save goes to the format again.
bool TextEditorWindow::saveTextAs()
{
    const QString name = path.isEmpty() ? titleName() + QStringLiteral(".rtf") : QFileInfo(path).fileName();
    const std::optional<QString> chosen = chooseSavePath(QStringLiteral("Sichern unter …"), name);
    if (!chosen)
        return false;
    path = *chosen;
    return saveText(false);
}

// Gives a password only if it was typed twice alike and is not empty. Cancelling, an empty entry
// and a mismatch all give nullopt, and callers stop before writing.
std::optional<QString> TextEditorWindow::askNewPassword()
{
    std::optional<QString> first = askPassword();
    if (!first)
        return std::nullopt;
    if (first->isEmpty()) {
        errorBox(QStringLiteral("|Ohne Passwort wird nicht verschlüsselt."));
        return std::nullopt;
    }
    // Asked twice: a mistyped password would lock the text away for good.
    std::optional<QString> second = askPassword();
    if (!second) {
        first->fill(u'\0');
        return std::nullopt;
    }
    // The comparison must come before second is overwritten, and its result is kept for the test
    // below.
    const bool same = *first == *second;
    second->fill(u'\0');
    if (!same) {
        first->fill(u'\0');
        errorBox(QStringLiteral("|Die beiden Passwörter stimmen nicht überein. Die Datei wurde nicht gesichert."));
        return std::nullopt;
    }
    return first;
}

bool TextEditorWindow::saveEncipheredAs()
{
    std::optional<QString> first = askNewPassword();
    if (!first)
        return false;
    // completeBaseName drops only the last suffix: brief.alt.rtf is suggested as brief.alt.
    const QString base = path.isEmpty() ? titleName() : QFileInfo(path).completeBaseName();
    const std::optional<QString> chosen = chooseSavePath(QStringLiteral("Verschlüsselt sichern unter …"), base);
    if (!chosen) {
        first->fill(u'\0');
        return false;
    }
    if (password_)
        password_->fill(u'\0');
    // saveFile takes password, encipherment and target from the members, so they are set before
    // the call.
    password_ = first;
    enciphered = true;
    path = *chosen;
    // False keeps saveFile from asking for yet another password in maintenance mode, right after
    // this one was chosen.
    return saveFile(false);
}

// An unchanged text closes without being written. If saving fails or is cancelled, the window
// stays open with the text. After a successful save the modified flag is clear, so close() asks
// nothing more.
void TextEditorWindow::takeEntry()
{
    if (!hasTarget())
        return;
    if (isEdited() && !saveText(true))
        return;
    close();
}

void TextEditorWindow::insertPlaceholder(const QString &placeholder)
{
    if (placeholder.isEmpty())
        return;
    // A selection is replaced by the placeholder, as if it had been typed. The focus then returns
    // to the text so that typing can go on.
    textView->textCursor().insertText(placeholder);
    textView->setFocus();
}

void TextEditorWindow::showFindBar()
{
    findBar->show();
    findField->setFocus();
    // With the earlier search word selected, typing replaces it, while Return searches for it
    // again.
    findField->selectAll();
}

// Searches from the cursor and wraps around once. If the only match lies before the cursor, the
// forward search fails, starts again at the top and finds it. An empty search word gives false
// without a beep.
bool TextEditorWindow::findNext(bool backward)
{
    const QString wanted = findField->text();
    if (wanted.isEmpty())
        return false;
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (textView->find(wanted, flags))
        return true;
    // Once more from the other end before giving up.
    const QTextCursor keep = textView->textCursor();
    textView->moveCursor(backward ? QTextCursor::End : QTextCursor::Start);
    if (textView->find(wanted, flags))
        return true;
    // The jump to the other end has moved the cursor, so after a vain search the old position and
    // selection come back.
    textView->setTextCursor(keep);
    platform::beep();
    return false;
}

void TextEditorWindow::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, textView->currentFont(), this, QStringLiteral("Schrift"),
                                            QFontDialog::DontUseNativeDialog);
    if (!ok)
        return;
    QTextCharFormat format;
    format.setFont(font);
    // Merging sets the font properties and leaves others, such as the text colour, alone. It
    // applies to the selection, or without one to what is typed next.
    textView->mergeCurrentCharFormat(format);
}

void TextEditorWindow::chooseColor()
{
    const QColor color = QColorDialog::getColor(textView->textColor(), this, QStringLiteral("Textfarbe"),
                                                QColorDialog::DontUseNativeDialog);
    // A cancelled colour dialog gives an invalid colour, and the text keeps its own.
    if (color.isValid())
        textView->setTextColor(color);
}

void TextEditorWindow::print()
{
    // The printer comes from the application and is handed to both the dialog and the print call,
    // so the settings chosen in the dialog apply to this printout. Without an application or
    // printer nothing happens.
    QPrinter *printer = theApp ? theApp->printInfo() : nullptr;
    if (!printer)
        return;
    QPrintDialog dialog(printer, this);
    if (dialog.exec() == QDialog::Accepted)
        textView->print(printer);
}

void TextEditorWindow::closeEvent(QCloseEvent *event)
{
    // A window that is not on screen closes without a question, even with changes in it.
    if (!isVisible() || !isEdited()) {
        ClEditor::closeEvent(event);
        return;
    }
    const int answer = askBox(fmt("Änderungen im Text \"%@\" sichern?", titleName()), QStringLiteral("Abbrechen"),
                              QStringLiteral("Nicht sichern"), QStringLiteral("Sichern"));
    // A stop by the system: nobody answers, and the editor must not keep
    // the program alive. What can be written without a question is.
    if (boxesDismissed()) {
        saveAsItStands();
        ClEditor::closeEvent(event);
        return;
    }
    // Answer 1 cancels, 2 closes without saving and 3 saves first. A save that fails or is
    // cancelled counts like answer 1, so the changes are not lost with the window.
    if (answer == 1 || (answer == 3 && !saveText(true))) {
        event->ignore();
        return;
    }
    ClEditor::closeEvent(event);
}

// Gives the title without Qt's marker, for messages and file names: Brief[*] becomes Brief.
QString TextEditorWindow::titleName() const
{
    QString title = windowTitle();
    title.remove(QStringLiteral("[*]"));
    return title;
}

void TextEditorWindow::changeEvent(QEvent *event)
{
    // Whoever names the window, the title carries the place where the
    // window shows that the text has changed.
    if (event->type() == QEvent::WindowTitleChange && !windowTitle().contains(QStringLiteral("[*]")))
        setWindowTitle(windowTitle() + QStringLiteral("[*]"));
    ClEditor::changeEvent(event);
}

bool TextEditorWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The Enter key of the number pad takes the text; Return stays a line break.
    if (watched == textView && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter && hasTarget()) {
        takeEntry();
        return true;
    }
    return ClEditor::eventFilter(watched, event);
}

} // namespace orv
