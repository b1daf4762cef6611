#pragma once
// The text and format editor: a rich-text window on a print format's text,
// a list format's text, a text of the program (a record dump) or a file
// (RTF, plain text, an enciphered text). "Übernehmen" writes a format text
// back into its format, or saves the file, and closes; the placeholder
// pop-up inserts a placeholder at the cursor; a find bar, the font and
// colour panels and printing complete it. Closing a changed text asks
// first. Each window deletes itself when closed.

#include "core/record/Value.h"
#include "core/ui/ClEditor.h"
#include "output/RecoveryCopies.h"

#include <QPointer>
#include <functional>
#include <optional>

class QLineEdit;
class QMenu;
class QTextEdit;
class QToolBar;
class QWidget;

namespace orv {

class TextEditorWindow : public ClEditor {
    Q_OBJECT
public:
    explicit TextEditorWindow(QWidget *parent = nullptr);
    ~TextEditorWindow() override;

    // The data folder's subfolder of texts kept at a stop by the system.
    static constexpr const char *kRecoveryFolder = orv::kRecoveryFolder;

    // ---- outlets ----
    QTextEdit *textView = nullptr;
    QToolBar *toolbar = nullptr;
    QMenu *placeholderPopup = nullptr;
    QWidget *findBar = nullptr;
    QLineEdit *findField = nullptr;

    // ---- state ----
    qint64 formatID = 0; // the edited format's Link; 0 for files and free texts
    int formatArt = -1;  // the document kind of a print format; -1 for a list's format
    QString path;        // the editor's file, or empty
    bool enciphered = false;

    // The password of an enciphered file (the shared password dialog
    // unless a test sets it) and the save panel (title, proposed name).
    std::function<std::optional<QString>()> askPassword;
    std::function<std::optional<QString>(const QString &title, const QString &name)> chooseSavePath;

    void openEditorText(const QString &file, bool newCalc) override;
    ClEditor *openEditorWithString(const AttrString &text, qint64 formatID, QObject *listbox, int formatArt) override;

    // ---- actions ----
    // Writes the text back into its format (asFormat) or into its file;
    // false when nothing was written (cancelled, or said in a box).
    bool saveText(bool asFormat);
    bool saveTextAs();
    // Saves the text as a new enciphered file under a new password.
    bool saveEncipheredAs();
    // "Übernehmen": saves a changed text, then closes.
    void takeEntry();
    // Replaces the selection with the placeholder.
    void insertPlaceholder(const QString &placeholder);
    void showFindBar();
    // Selects the next match of the find field; false when there is none.
    bool findNext(bool backward);
    void chooseFont();
    void chooseColor();
    void print();

    bool isEdited() const;
    AttrString text() const;
    // The title as given (the file's or format's name), without the mark
    // of the changed state that the window adds to it.
    QString titleName() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setText(const AttrString &text);
    bool storeFormatText();
    // Writes the text into the editor's file (asking for one when it has
    // none); in maintenance mode Option gives an enciphered text a new
    // password first, unless the caller just asked for one.
    bool saveFile(bool mayChangePassword);
    // At a stop by the system: a format text goes back into its format, a
    // text with a file into the file, any other (a new text) into a
    // recovery copy; no dialog is shown.
    void saveAsItStands();
    // The text as "<title> <time>.rtf" in the data folder's kRecoveryFolder;
    // its path, or nothing when it could not be written.
    std::optional<QString> writeRecoveryCopy();
    bool hasTarget() const;
    // A new password, typed twice alike; nothing when cancelled or refused.
    std::optional<QString> askNewPassword();
    void updateTakeAction();

    QPointer<QObject> listbox_;
    Array listFormats_; // the list box's formats when the editor opened
    std::optional<QString> password_;
    QAction *takeAction_ = nullptr;
};

} // namespace orv
