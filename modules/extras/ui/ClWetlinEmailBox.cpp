/*
 * Edits the status e-mail templates held by the document store, one at a time in ClWetlinEmailBox
 * or from the list in ClWetlinEmailListbox. The list opens the box on the record of the selected
 * row and redraws when the box was confirmed. The box writes through storeStatusMailTemplate,
 * while the list passes its own change mark on to the document store when it is closed with OK.
 */
#include "modules/extras/ui/ClWetlinEmailBox.h"

#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "framework/RecordStore.h"
#include "modules/extras/StatusMails.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace orv {

ClWetlinEmailBox::ClWetlinEmailBox(ClFaktur *store, QWidget *parent)
    : ClDialog(QStringLiteral("WetlinEmailBox"), parent), store_(store)
{
    fields()->addWidget(new QLabel(QStringLiteral("Betreff:"), this));
    subjectField = new QLineEdit(this);
    subjectField->setObjectName(QStringLiteral("subjectField"));
    fields()->addWidget(subjectField);
    fields()->addWidget(new QLabel(QStringLiteral("Text (Platzhalter wie <FNR> oder <KNAME1> sind möglich):"), this));
    textView = new QPlainTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    fields()->addWidget(textView, 1);
    resize(560, 440);
}

bool ClWetlinEmailBox::openEmailTextBox(const Dict &mailTemplate)
{
    if (!mailTemplate)
        return false;
    // Kept for ok(), which has to store into the same template the fields were filled from.
    template_ = mailTemplate;
    setWindowTitle(
        QStringLiteral("E-Mail-Text für \"%1\" ändern").arg(dicString(mailTemplate, QStringLiteral("Name"))));
    subjectField->setText(dicString(mailTemplate, QStringLiteral("EmailSubject")));
    textView->setPlainText(dicString(mailTemplate, QStringLiteral("EmailText")));
    return openDialog(true) == ExitOk;
}

void ClWetlinEmailBox::ok()
{
    storeStatusMailTemplate(*store_, template_, subjectField->text(), textView->toPlainText());
    ClDialog::ok();
}

ClWetlinEmailListbox::ClWetlinEmailListbox(ClFaktur *store, QWidget *parent)
    : ClListbox(QStringLiteral("WetlinEmailListbox"), parent), store_(store)
{
    setWindowTitle(QStringLiteral("Status-E-Mail-Texte"));
    awakeFromNib();
    // The constructor's parameter hides the method store(), so this-> is needed to reach the
    // list's own store instead of the document store.
    this->store()->setDeleteFlag = true; // the other stations learn of every change
}

QList<ColumnDef> ClWetlinEmailListbox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Name"), true, 200},
            {QStringLiteral("EmailSubject"), QStringLiteral("Betreff"), true, 260}};
}

int ClWetlinEmailListbox::openTemplates() { return openListbox(statusMailTemplates(*store_), store_->baseDic()); }

void ClWetlinEmailListbox::editEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty())
        return;
    ClWetlinEmailBox box(store_, this);
    // The box runs modally and reports true after OK; a cancelled edit leaves the rows as they are
    // and needs no redraw.
    if (box.openEmailTextBox(rowRecord(rows.first())))
        calcDisp(0);
}

void ClWetlinEmailListbox::ok()
{
    ClListbox::ok();
    // Asked after the base class has finished its OK. The templates belong to the document file,
    // so that store must be marked too or the change would not count as one to save.
    if (listChanged())
        store_->setListChanged(true);
}

} // namespace orv
