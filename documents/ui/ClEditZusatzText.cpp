/*
 * Edits one of a document's two additional texts, the one above or the one below its lines, in a
 * modal dialog. The hook installed at the end builds an editor for each call; openZusatztext
 * fetches the document's dictionary, fills the view and runs the dialog, and ok() writes the
 * result into that same dictionary. Reusable texts come from ZusatztextArray in the store's base
 * dictionary and are saved and edited through a list box, after which the pop-up is filled again.
 * openZusatztext has to run first, because it sets the dictionary that the other actions mark as
 * changed.
 */
#include "documents/ui/ClEditZusatzText.h"

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DarkModeText.h"
#include "core/text/Format.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/Panels.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/ClZusatztextListbox.h"
#include "framework/ui/ClMyTextView.h"
#include "output/RichTextDocument.h"
#include "output/TextFiles.h"
#include "output/documents/AdditionalTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

namespace orv {

namespace {
const QString kAbove = faktkey::kZusatzTextOben;
const QString kBelow = faktkey::kZusatzText;
const QString kNewPage = faktkey::kZusatzNewPage;
const QString kEntryText = QStringLiteral("ZusatztextText");
} // namespace

ClEditZusatzText::ClEditZusatzText(ClFaktur *store, QWidget *parent)
    : ClDialog(QStringLiteral("EditZusatzText"), parent), store_(store)
{
    auto *row = new QHBoxLayout;
    zusatztextPopup = new QComboBox(this);
    zusatztextPopup->setObjectName(QStringLiteral("zusatztextPopup"));
    // The activated signal comes only from a choice by the user, so refilling the pop-up never
    // replaces the text in the view. Row 0 is a heading without item data, and choosing it does
    // nothing.
    connect(zusatztextPopup, &QComboBox::activated, this, [this](int index) {
        const QVariant link = zusatztextPopup->itemData(index);
        if (link.isValid())
            takeListeZusatztext(link.toLongLong());
    });
    row->addWidget(zusatztextPopup, 1);
    const auto button = [&](const QString &title, const QString &name, void (ClEditZusatzText::*slot)()) {
        auto *b = new QPushButton(title, this);
        b->setObjectName(name);
        // Push buttons in a dialog are auto-default otherwise, and Return could then press one of
        // these instead of confirming.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        row->addWidget(b);
    };
    button(QStringLiteral("In Liste sichern …"), QStringLiteral("saveListeZusatztext"),
           &ClEditZusatzText::saveListeZusatztext);
    button(QStringLiteral("Liste bearbeiten …"), QStringLiteral("editListeZusatztext"),
           &ClEditZusatzText::editListeZusatztext);
    button(QStringLiteral("Datei einfügen …"), QStringLiteral("insertFile"), &ClEditZusatzText::insertFile);
    fields()->addLayout(row);
    textView = new ClMyTextView(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumSize(520, 260);
    fields()->addWidget(textView, 1);
    newPageCheck = new QCheckBox(QStringLiteral("Auf neuer Seite beginnen"), this);
    newPageCheck->setObjectName(QStringLiteral("newPageCheck"));
    fields()->addWidget(newPageCheck);
}

ClZusatztextListbox *ClEditZusatzText::zusatztextBox()
{
    // Built at the first save or edit and then kept, so both actions work on the same box.
    if (!box_)
        box_ = new ClZusatztextListbox(store_, this);
    return box_;
}

bool ClEditZusatzText::openZusatztext(qint64 fPos, bool above, const OutputState *format)
{
    fPos_ = fPos;
    // The Dict is a handle on the stored dictionary: ok() changes it in place and has no
    // write-back step.
    faktDic_ = store_->faktDic(fPos);
    above_ = above;
    accepted = false;
    setWindowTitle(above ? QStringLiteral("Oberen Zusatztext ändern") : QStringLiteral("Unteren Zusatztext ändern"));
    fillPopup();
    newPageCheck->setChecked(dicBool(faktDic_, kNewPage));
    // The flag concerns the lower text only. For the upper text the box is hidden but still
    // loaded, so ok() writes the stored value back unchanged.
    newPageCheck->setVisible(!above);
    AttrString text = dicAttrString(faktDic_, above ? kAbove : kBelow);
    if (text.text.isEmpty()) {
        // The print format matters only when the document has no text of its own; with a stored
        // text the dialog opens even if format is null.
        const std::optional<AttrString> fallback = format ? defaultAdditionalText(*format, above) : std::nullopt;
        if (!fallback) {
            errorBox(QStringLiteral("Der Zusatztext kann nicht bearbeitet werden, weil kein Druckformat geladen ist."));
            return false; // nothing was edited: the caller redraws nothing

        }
        text = *fallback;
    }
    fillTextDocument(*textView->document(), darkModeText(text));
    openDialog(true);
    return accepted;
}

void ClEditZusatzText::fillPopup()
{
    zusatztextPopup->clear();
    zusatztextPopup->addItem(QStringLiteral("Zusatztext aus Liste …"));
    for (const Value &v : dicArray(store_->baseDic(), QStringLiteral("ZusatztextArray")).items()) {
        const Dict entry = v.toDict();
        if (!dicBool(entry, reckey::kDeleted))
            zusatztextPopup->addItem(dicString(entry, QStringLiteral("Name")), dicLong(entry, reckey::kLink));
    }
    sortChoices(zusatztextPopup, 1);
}

void ClEditZusatzText::markChanged() { store_->markFakturChanged(faktDic_); }

void ClEditZusatzText::takeListeZusatztext(qint64 link)
{
    // A link that matches no entry leaves both the view and the document's changed mark alone. A
    // match replaces the whole text, not just the selection.
    for (const Value &v : dicArray(store_->baseDic(), QStringLiteral("ZusatztextArray")).items()) {
        const Dict entry = v.toDict();
        if (dicLong(entry, reckey::kLink) != link)
            continue;
        fillTextDocument(*textView->document(), darkModeText(dicAttrString(entry, kEntryText)));
        markChanged();
        return;
    }
}

void ClEditZusatzText::saveListeZusatztext()
{
    ClZusatztextListbox *box = zusatztextBox();
    // The new entry gets its text through the box's own view, which therefore has to be filled
    // before newEntry runs.
    fillTextDocument(*box->textView->document(), attrStringOfDocument(*textView->document()));
    box->newEntry(nullptr);
    fillPopup();
}

void ClEditZusatzText::editListeZusatztext()
{
    zusatztextBox()->openZusatztextBox(false);
    fillPopup();
}

void ClEditZusatzText::insertFile()
{
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastTextDirectory"), localized(QStringLiteral("Open Text")),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("text"), QStringLiteral("TEXT"),
                   QStringLiteral("rtf"), QStringLiteral("RTF")});
    if (paths && !paths->isEmpty())
        insertFileAt(paths->first());
}

bool ClEditZusatzText::insertFileAt(const QString &path)
{
    QString refusal;
    const std::optional<AttrString> text = readTextToInsert(path, &refusal);
    if (!text) {
        errorBox(refusal);
        return false;
    }
    QTextDocument inserted;
    fillTextDocument(inserted, darkModeText(*text));
    // The fragment keeps the file's formatting and replaces whatever is selected; without a
    // selection it goes in at the cursor.
    textView->textCursor().insertFragment(QTextDocumentFragment(&inserted));
    return true;
}

void ClEditZusatzText::ok()
{
    setDicBool(faktDic_, kNewPage, newPageCheck->isChecked());
    const AttrString text = attrStringOfDocument(*textView->document());
    const QString key = above_ ? kAbove : kBelow;
    // An empty text removes the key instead of storing an empty value, so the next opening starts
    // from the print format's default again.
    if (text.text.isEmpty())
        faktDic_.remove(key);
    else
        faktDic_.insert(key, Value(text));
    markChanged();
    accepted = true;
    ClDialog::ok();
}

} // namespace orv

namespace orv {

void installZusatztextEditor(ClFaktur *store)
{
    // The hook captures the bare store pointer, so the store has to outlive it. A second
    // installation replaces the first.
    formularHooks().editZusatztext = [store](qint64 fPos, bool above) {
        const Dict faktDic = store->faktDic(fPos);
        // Without a ClFormular under this key the window is null: the editor then has no parent
        // and no output state to take a default text from.
        auto *window = qobject_cast<ClFormular *>(dicObject(faktDic, QStringLiteral("OpenDialog")).toObject());
        ClEditZusatzText editor(store, window);
        if (editor.openZusatztext(fPos, above, window ? &window->outputState() : nullptr))
            store->redrawFaktur(faktDic);
    };
}

} // namespace orv
