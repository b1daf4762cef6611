/*
 * Edits a list of named rich texts, with the selected entry's text in a view under the list.
 * Selecting a row fills the view, and typing writes straight back into that entry's record. shown_
 * ties the two directions together, and filling_ keeps a fill from counting as typing. newEntry
 * works with the list open or closed and turns the view's current text into a new entry.
 */
#include "documents/ui/ClZusatztextListbox.h"

#include "core/record/Accessors.h"
#include "core/text/DarkModeText.h"
#include "documents/ClFaktur.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClMyTextView.h"
#include "output/RichTextDocument.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kText = QStringLiteral("ZusatztextText");
} // namespace

ClZusatztextListbox::ClZusatztextListbox(ClFaktur *store, QWidget *parent)
    : ClListbox(QStringLiteral("ZusatztextBox"), parent), faktur_(store)
{
    setWindowTitle(QStringLiteral("Zusatztexte"));
    syncOrder = true;
    awakeFromNib();
    this->store()->setDeleteFlag = true;
    textView = new ClMyTextView(centralWidget());
    textView->setObjectName(QStringLiteral("textView"));
    if (auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout()))
        layout->insertWidget(1, textView);
    // Connected only after awakeFromNib: setting a model on a Qt view replaces its selection
    // model, and a connection to the old one would be lost.
    connect(listView()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { showSelectedText(); });
    connect(textView, &QTextEdit::textChanged, this, [this] { takeEditedText(); });
}

QList<ColumnDef> ClZusatztextListbox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Name"), true, 240},
            {QStringLiteral("ChangeTime"), QStringLiteral("Geändert"), false, 120},
            {QStringLiteral("Link"), QStringLiteral("Link"), false, 80}};
}

int ClZusatztextListbox::openZusatztextBox(bool editLast)
{
    editLastName = editLast;
    return openListbox(dicArray(faktur_->baseDic(), QStringLiteral("ZusatztextArray")), faktur_->baseDic());
}

void ClZusatztextListbox::newEntry(QObject *)
{
    // Taken before anything else, because selecting the new row below refills the view and would
    // replace this text.
    const AttrString text = attrStringOfDocument(*textView->document());
    const bool wasOpen = listboxIsOpen;
    if (!wasOpen) {
        // A list that isn't open gets the document file's texts and link root first, so that the
        // entry is added to them.
        store()->setData(dicArray(faktur_->baseDic(), QStringLiteral("ZusatztextArray")));
        store()->setLinkRoot(faktur_->baseDic());
    }
    searchField->clear();
    searchstring.clear();
    aktDic = addListEntry(Dict(), true);
    if (!aktDic)
        return;
    aktDic.insert(kText, Value(text));
    faktur_->setListChanged(true);
    // An open list is only rebuilt with its last row selected; a closed one is opened on the new
    // entry.
    if (wasOpen) {
        calcDisp(0);
        selectLastRow(true);
    } else {
        openZusatztextBox(true);
    }
}

void ClZusatztextListbox::ok()
{
    ClListbox::ok();
    if (listChanged())
        faktur_->setListChanged(true);
}

void ClZusatztextListbox::showSelectedText()
{
    const QList<qsizetype> rows = selectedRows();
    // With no row or several selected, shown_ is empty: the view keeps its old text but becomes
    // read-only.
    shown_ = rows.size() == 1 ? rowRecord(rows.first()) : Dict();
    // Filling the document emits textChanged, which would otherwise make takeEditedText mark the
    // entry changed by a mere selection.
    filling_ = true;
    if (shown_) {
        const AttrString text = dicAttrString(shown_, kText);
        fillTextDocument(*textView->document(), darkModeText(text));
    }
    textView->setReadOnly(!shown_);
    filling_ = false;
}

void ClZusatztextListbox::takeEditedText()
{
    if (filling_ || !shown_)
        return;
    shown_.insert(kText, Value(attrStringOfDocument(*textView->document())));
    setListChanged(true);
    setChanged(shown_);
}

} // namespace orv
