#pragma once
// The named mail texts (name, subject, plain text) of the serial e-mail:
// `ClEditMailText` lets the user take one of the stored texts or write a
// new one, store it in the list and edit the list; it returns the text to
// send. `ClMailTextListbox` is the list window on the same array (the
// preference "EmailTextArray", shared with the other stations).

#include "framework/ui/ClDialog.h"
#include "framework/ui/ClListbox.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace orv {

class RecordStore;

class ClMailTextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClMailTextListbox(QWidget *parent = nullptr);
    QList<ColumnDef> tableColumns() const override;
};

class ClEditMailText : public ClDialog {
    Q_OBJECT
public:
    // OK goes on to send the mails: a stop keeps what was typed as a recovery copy instead.
    StopKeeping stopKeeping() const override { return StopKeeping::RecoveryCopy; }
    explicit ClEditMailText(QWidget *parent = nullptr);
    ~ClEditMailText() override;

    // ---- outlets ----
    QLineEdit *nameField = nullptr;
    QLineEdit *subjectField = nullptr;
    QPlainTextEdit *textView = nullptr;
    QComboBox *textPopup = nullptr;
    ClMailTextListbox *listbox = nullptr;

    // Runs modally on the texts: the chosen and edited text ("Name",
    // "EmailSubject", "EmailText"), nothing after Cancel. linkRoot keeps the
    // list's highest Link; owner is the store whose file the list is saved
    // and sent with (marked changed when the list changes).
    std::optional<Dict> openMailText(const Array &texts, const Dict &linkRoot = Dict(), RecordStore *owner = nullptr);

    // Makes a copy of the stored text with the Link the working text.
    void takeListeMailText(qint64 link);
    // Appends the fields as a new stored text.
    void saveListeMailText();
    // Opens the list window on the texts.
    void editListeMailText();
    // Inserts the text of a text or RTF file at the cursor.
    void insertFile();
    bool insertFileAt(const QString &path);

    void ok() override;

private:
    void showWorking();
    void fillPopup();

    Array texts_;
    Dict linkRoot_;
    RecordStore *owner_ = nullptr;
};

} // namespace orv
