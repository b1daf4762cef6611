/*
 * Edits the subject and text of a serial mail, with a list of stored texts to start from. The
 * dialog works on a dictionary of its own: a text picked in the pop-up is copied into it, and the
 * stored list changes only through the save button, which adds an entry, or through the list
 * window. Both report the change to the owner, if there is one, and rebuild the pop-up. ok reads
 * the fields back into the working dictionary, which openMailText then returns.
 */
#include "framework/ui/ClEditMailText.h"

#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/Panels.h"
#include "framework/RecordStore.h"
#include "output/TextFiles.h"

#include <QComboBox>
#include <QSet>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace orv {

namespace {
// These keys are the same in the stored texts and in the working dictionary, so a stored text can
// be copied over as a whole.
const QString kTextName = QStringLiteral("Name");
const QString kSubject = QStringLiteral("EmailSubject");
const QString kText = QStringLiteral("EmailText");

qsizetype liveCount(const Array &texts)
{
    // Deleted texts stay in the array with a flag, so count() alone would be too high.
    qsizetype n = 0;
    for (qsizetype i = 0; i < texts.count(); ++i)
        if (!dicBool(texts.at(i).toDict(), reckey::kDeleted))
            ++n;
    return n;
}

// "Name n" with n one more than the live texts, raised past every name a
// live text carries already.
QString newTextName(const Array &texts)
{
    QSet<QString> used;
    for (qsizetype i = 0; i < texts.count(); ++i)
        if (!dicBool(texts.at(i).toDict(), reckey::kDeleted))
            used.insert(dicString(texts.at(i).toDict(), QStringLiteral("Name")));
    // Live texts "Name 1" and "Name 3" give 2 + 1 = 3 as the first try; that name is taken, so the
    // result is "Name 4".
    qint64 n = qint64(liveCount(texts)) + 1;
    while (used.contains(fmt("Name %ld", n)))
        ++n;
    return fmt("Name %ld", n);
}
} // namespace

ClMailTextListbox::ClMailTextListbox(QWidget *parent) : ClListbox(QStringLiteral("MailTextListbox"), parent)
{
    setWindowTitle(QStringLiteral("Serien-E-Mail-Texte"));
    awakeFromNib();
    store()->setDeleteFlag = true; // the other stations learn of a deletion
}

QList<ColumnDef> ClMailTextListbox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {kTextName, QStringLiteral("Name"), true, 200},
            {kSubject, QStringLiteral("Betreff"), true, 260}};
}

ClEditMailText::ClEditMailText(QWidget *parent) : ClDialog(QStringLiteral("EditMailText"), parent)
{
    setWindowTitle(QStringLiteral("E-Mail-Text"));
    auto *top = new QHBoxLayout;
    textPopup = new QComboBox(this);
    textPopup->setObjectName(QStringLiteral("textPopup"));
    top->addWidget(new QLabel(QStringLiteral("Gespeicherte Texte:"), this));
    top->addWidget(textPopup, 1);
    auto *save = new QPushButton(QStringLiteral("In Liste sichern"), this);
    save->setObjectName(QStringLiteral("saveListeMailText"));
    auto *edit = new QPushButton(QStringLiteral("Liste bearbeiten …"), this);
    edit->setObjectName(QStringLiteral("editListeMailText"));
    top->addWidget(save);
    top->addWidget(edit);
    fields()->addLayout(top);
    fields()->addWidget(new QLabel(QStringLiteral("Name:"), this));
    nameField = new QLineEdit(this);
    nameField->setObjectName(QStringLiteral("nameField"));
    fields()->addWidget(nameField);
    fields()->addWidget(new QLabel(QStringLiteral("Betreff:"), this));
    subjectField = new QLineEdit(this);
    subjectField->setObjectName(QStringLiteral("subjectField"));
    fields()->addWidget(subjectField);
    auto *textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("Text (Platzhalter wie <KTXTANR> sind möglich):"), this), 1);
    auto *insert = new QPushButton(QStringLiteral("Datei einfügen …"), this);
    insert->setObjectName(QStringLiteral("insertFile"));
    textRow->addWidget(insert);
    fields()->addLayout(textRow);
    textView = new QPlainTextEdit(this);
    textView->setObjectName(QStringLiteral("textView"));
    fields()->addWidget(textView, 1);
    resize(560, 480);
    // Made without a parent, so Qt does not delete it with the dialog; the destructor has to.
    listbox = new ClMailTextListbox();
    // The item data is the link of the text, not its place in the array: deleted texts are left
    // out of the pop-up and the items are sorted, so the two positions differ.
    connect(textPopup, &QComboBox::activated, this,
            [this](int index) { takeListeMailText(textPopup->itemData(index).toLongLong()); });
    connect(save, &QPushButton::clicked, this, [this] { saveListeMailText(); });
    connect(edit, &QPushButton::clicked, this, [this] { editListeMailText(); });
    connect(insert, &QPushButton::clicked, this, [this] { insertFile(); });
}

ClEditMailText::~ClEditMailText() { delete listbox; }

std::optional<Dict> ClEditMailText::openMailText(const Array &texts, const Dict &linkRoot, RecordStore *owner)
{
    texts_ = texts;
    linkRoot_ = linkRoot;
    owner_ = owner;
    aktDic = Dict::make();
    setDicStr(aktDic, kTextName, newTextName(texts));
    setDicStr(aktDic, kSubject, QStringLiteral("Betreff"));
    setDicStr(aktDic, kText, QStringLiteral("Text"));
    fillPopup();
    showWorking();
    // Cancel gives up the working dictionary only; entries saved to the list while the dialog was
    // open stay there.
    if (openDialog(true) != ExitOk)
        return std::nullopt;
    return aktDic;
}

void ClEditMailText::showWorking()
{
    nameField->setText(dicString(aktDic, kTextName));
    subjectField->setText(dicString(aktDic, kSubject));
    textView->setPlainText(dicString(aktDic, kText));
}

void ClEditMailText::fillPopup()
{
    textPopup->clear();
    for (qsizetype i = 0; i < texts_.count(); ++i) {
        const Dict t = texts_.at(i).toDict();
        if (t && !dicBool(t, reckey::kDeleted))
            textPopup->addItem(dicString(t, kTextName), dicLong(t, reckey::kLink));
    }
    sortChoices(textPopup);
    // Adding to an empty combo box makes its first item current, so the selection is cleared to
    // show that no stored text is chosen. Setting it from code does not emit activated, so a
    // rebuild never loads a text over what is being typed.
    textPopup->setCurrentIndex(-1);
}

void ClEditMailText::takeListeMailText(qint64 link)
{
    for (qsizetype i = 0; i < texts_.count(); ++i) {
        const Dict t = texts_.at(i).toDict();
        if (t && dicLong(t, reckey::kLink) == link && !dicBool(t, reckey::kDeleted)) {
            // A deep copy, so later typing and OK leave the stored text alone. showWorking then
            // overwrites all three fields, including anything typed before. A link that is not
            // found changes nothing.
            aktDic = deepCopyDictionary(t);
            showWorking();
            return;
        }
    }
}

void ClEditMailText::saveListeMailText()
{
    // The list window may not have been opened yet, so its store is given the texts and the link
    // root before an entry is added.
    listbox->store()->setData(texts_);
    listbox->store()->setLinkRoot(linkRoot_);
    const Dict entry = listbox->addListEntry(Dict(), true);
    if (!entry)
        return;
    // Taken from the fields and not from aktDic, which gets what was typed only in ok().
    setDicStr(entry, kTextName, nameField->text());
    setDicStr(entry, kSubject, subjectField->text());
    setDicStr(entry, kText, textView->toPlainText());
    if (owner_)
        owner_->setListChanged(true);
    fillPopup();
}

void ClEditMailText::editListeMailText()
{
    // The order matters: the window runs first, and only after its OK is it asked whether the list
    // changed.
    if (listbox->openListbox(texts_, linkRoot_) == ExitOk && listbox->listChanged() && owner_)
        owner_->setListChanged(true);
    fillPopup();
}

void ClEditMailText::insertFile()
{
    const std::optional<QStringList> paths =
        openPanel(QStringLiteral("LastTextDirectory"), localized("Open Text"),
                  {QStringLiteral("txt"), QStringLiteral("TXT"), QStringLiteral("text"), QStringLiteral("TEXT"),
                   QStringLiteral("rtf"), QStringLiteral("RTF")});
    if (paths && !paths->isEmpty())
        insertFileAt(paths->first());
}

bool ClEditMailText::insertFileAt(const QString &path)
{
    QString refusal;
    const std::optional<AttrString> text = readTextToInsert(path, &refusal);
    if (!text) {
        errorBox(refusal);
        return false;
    }
    // Only the characters are inserted, at the cursor and in place of a selection; the field is
    // plain text, so formatting from an RTF file is not kept.
    textView->insertPlainText(text->text);
    return true;
}

void ClEditMailText::ok()
{
    // The fields must be read before the base's ok, which ends the modal run and lets openMailText
    // hand out aktDic.
    setDicStr(aktDic, kTextName, nameField->text());
    setDicStr(aktDic, kSubject, subjectField->text());
    setDicStr(aktDic, kText, textView->toPlainText());
    ClDialog::ok();
}

} // namespace orv
