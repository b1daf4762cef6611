#pragma once
// The editor of one status e-mail template (subject and plain text with
// placeholders), and the list window of the eight templates of the
// document file. The header editor opens the editor on a template; the
// document list's action menu opens the list.

#include "framework/ui/ClDialog.h"
#include "framework/ui/ClListbox.h"

class QLineEdit;
class QPlainTextEdit;

namespace orv {

class ClFaktur;

class ClWetlinEmailBox : public ClDialog {
    Q_OBJECT
public:
    explicit ClWetlinEmailBox(ClFaktur *store, QWidget *parent = nullptr);

    QLineEdit *subjectField = nullptr;
    QPlainTextEdit *textView = nullptr;

    // Runs modally on the template; true when OK stored it.
    bool openEmailTextBox(const Dict &mailTemplate);
    // Stores subject and text, stamps the change, marks it for the other
    // stations and the document file changed, and closes.
    void ok() override;

private:
    ClFaktur *store_;
    Dict template_;
};

class ClWetlinEmailListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClWetlinEmailListbox(ClFaktur *store, QWidget *parent = nullptr);

    // Opens on the document file's templates. 0 (OK) or 1 (Cancel).
    int openTemplates();
    // The template of the row in the editor.
    void editEntry(QObject *sender) override;
    void ok() override;
    QList<ColumnDef> tableColumns() const override;

private:
    ClFaktur *store_;
};

} // namespace orv
