#pragma once
// The reusable additional texts of the document file ("ZusatztextArray"):
// named rich texts that a document takes as its text below the lines, and
// that a contact names for its new documents. The text of the selected
// entry is edited in the text view under the list. Opened from the
// additional-text editor of a document.

#include "framework/ui/ClListbox.h"

namespace orv {

class ClFaktur;
class ClMyTextView;

class ClZusatztextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClZusatztextListbox(ClFaktur *store, QWidget *parent = nullptr);

    // The text of the selected entry; newEntry saves what it holds.
    ClMyTextView *textView = nullptr;

    // Opens on "ZusatztextArray"; with editLast the last entry's name is
    // edited at once. 0 (OK) or 1 (Cancel).
    int openZusatztextBox(bool editLast);
    // A new entry holding the text view's text; a closed list then opens
    // with that entry's name to be typed.
    void newEntry(QObject *sender) override;
    void ok() override;
    QList<ColumnDef> tableColumns() const override;

private:
    void showSelectedText();
    void takeEditedText();
    ClFaktur *faktur_;
    Dict shown_; // the entry whose text the view shows
    bool filling_ = false;
};

} // namespace orv
