#pragma once
// The editor of a document's additional texts, one above and one below its
// lines: a rich text with the reusable texts to take from ("Zusatztext"
// pop-up), to save the text into and to edit, a file to insert, and for the
// text below whether it starts on a new page. A document without a text of
// its own starts with the rows its print format gives for that place.
// Opened by the document window (its "F", "D" and "E" rows and actions).

#include "core/record/Value.h"
#include "framework/ui/ClDialog.h"

class QCheckBox;
class QComboBox;

namespace orv {

class ClFaktur;
class ClMyTextView;
class ClZusatztextListbox;
struct OutputState;

class ClEditZusatzText : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditZusatzText(ClFaktur *store, QWidget *parent = nullptr);

    // Shows the document's text above or below the lines (or the format's
    // default, from the output state of the document's window) and runs
    // modally; true when the user pressed OK. Without a loaded format for
    // the default the error box is shown and true is returned unopened.
    bool openZusatztext(qint64 fPos, bool above, const OutputState *format);

    // ---- outlets ----
    ClMyTextView *textView = nullptr;
    QComboBox *zusatztextPopup = nullptr;
    QCheckBox *newPageCheck = nullptr;
    ClZusatztextListbox *zusatztextBox();
    bool accepted = false;

    // ---- actions ----
    // The reusable text of the Link into the view; marks the document changed.
    void takeListeZusatztext(qint64 link);
    // A new reusable text holding the view's text.
    void saveListeZusatztext();
    void editListeZusatztext();
    // Inserts a chosen text file at the cursor.
    void insertFile();
    // Inserts the file at the cursor; false after the error box.
    bool insertFileAt(const QString &path);
    void ok() override;

private:
    void fillPopup();
    void markChanged();
    ClFaktur *store_;
    qint64 fPos_ = -1;
    Dict faktDic_;
    bool above_ = false;
    ClZusatztextListbox *box_ = nullptr;
};

} // namespace orv

namespace orv {

// The document window's additional-text rows and actions open this editor
// (over the window, with the window's print format for the default text);
// the window's rows are rebuilt after OK.
void installZusatztextEditor(ClFaktur *store);

} // namespace orv
