#include "framework/ui/ClRecordEditor.h"
#include "framework/ui/EditorRegistry.h"

#include "core/Globals.h"
#include "core/archive/Archive.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/Boxes.h"
#include "core/locale/Localizable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/Format.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClDragDropView.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace orv {

ClRecordEditor::~ClRecordEditor() = default;

void ClRecordEditor::addRecordFooter()
{
    auto *bottom = new QHBoxLayout;
    createTimeTxt = new QLabel(this);
    createTimeTxt->setObjectName(QStringLiteral("createTimeTxt"));
    bottom->addWidget(createTimeTxt, 1);
    dragDropView = new ClDragDropView(this);
    dragDropView->setObjectName(QStringLiteral("dragDropView"));
    dragDropView->setMinimumSize(48, 24);
    bottom->addWidget(dragDropView);
    anhangButton = editorfields::buttonField(this, "anhangButton", QStringLiteral("0 Anhänge"));
    bottom->addWidget(anhangButton);
    voreinstellungButton =
        editorfields::buttonField(this, "voreinstellungButton", QStringLiteral("Als Voreinstellung"));
    bottom->addWidget(voreinstellungButton);
    fields()->addLayout(bottom);
    connect(anhangButton, &QPushButton::clicked, this, [this] { openAnhang(); });
    connect(voreinstellungButton, &QPushButton::clicked, this, [this] { saveVoreinstellung(); });
}

void ClRecordEditor::primeAttachments(const QString &prefix)
{
    if (ClAnhangBox *box = editorfields::theAnhangBox())
        box->prime(dicArray(aktDic, QStringLiteral("AnhangArray")), dicLong(aktDic, reckey::kLink),
                   editorfields::attachmentFolder(), prefix, dragDropView);
    dragDropView->setAnhangButton(anhangButton);
}

int ClRecordEditor::askToSave()
{
    raise();
    activateWindow();
    const int answer = askBox(QStringLiteral("Datensatz wurde geändert"), localized("Cancel"), localized("Don't Save"),
                              localized("Save"));
    if (answer == 1)
        return -1;
    return answer == 2 ? 0 : 1;
}

void ClRecordEditor::backToField(QWidget *field)
{
    // A page of a tab widget sits in its stack; each tab on the way up is
    // chosen, so that the field is on screen.
    for (QWidget *w = field; w && w != this; w = w->parentWidget()) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr)
            tabs->setCurrentWidget(w);
    }
    raise();
    activateWindow();
    field->setFocus(Qt::OtherFocusReason);
}

std::optional<qint64> ClRecordEditor::acceptedSyncSize(const Dict &record)
{
    const Dict copy = deepCopyDictionary(record);
    copy.remove(reckey::kDeleted);
    copy.remove(QStringLiteral("DataSize"));
    const std::optional<QByteArray> archived = archive(Value(copy), true);
    const qint64 size = archived ? qint64(archived->size()) : 0;
    if (size > kMaxSyncSize &&
        askBox(fmt("Achtung!\nDer Datensatz ist größer als 2 MB (%ld Bytes). Er kann im Netzwerk nicht "
                   "synchronisiert werden.",
                   size),
               QStringLiteral("Zurück"), QString(), QStringLiteral("Macht nichts")) == 1)
        return std::nullopt;
    return size;
}

void ClRecordEditor::restoreCopy()
{
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
}

void ClRecordEditor::leaveSaved()
{
    resort(sortLater);
    sortLater = false;
}

void ClRecordEditor::ok()
{
    if (collectData() == 0)
        ClDialog::ok();
    leaveSaved();
}

void ClRecordEditor::cancel()
{
    if (newEntry && aktDic) {
        removeNewRecord();
        if (ClBase *list = walkList())
            list->calcDisp(0);
    } else {
        restoreCopy();
        resort(true);
    }
    ClDialog::cancel();
}

void ClRecordEditor::discard() { ClDialog::cancel(); }

void ClRecordEditor::discardEditorOf(const Dict &record)
{
    if (auto *editor = qobject_cast<ClRecordEditor *>(EditorRegistry::editorFor(record)))
        editor->discard();
}

void ClRecordEditor::next() { walk(1, ExitNext); }

void ClRecordEditor::previous() { walk(-1, ExitPrevious); }

void ClRecordEditor::walk(qint64 step, qint8 code)
{
    if (collectData() == -1)
        return;
    const qint64 pos = disp_pos;
    const bool wasNew = newEntry;
    const QPointer<ClBase> list = walkList();
    finish(code);
    if (wasNew && step > 0) {
        if (list)
            list->newEntry(this);
        return;
    }
    const qint64 count = list ? qint64(list->disp().count()) : 0;
    const qint64 target = pos + step;
    if (pos < 0 || target < 0 || target >= count) {
        leaveSaved();
        exitButton = ExitOk;
        g.lastExitButton = ExitOk;
        return;
    }
    list->markRow(target, false);
    openRecordAt(list, list->disp().at(target).toDict(), target);
}

void ClRecordEditor::closeEvent(QCloseEvent *event)
{
    // A stop by the system is the base's: the record is saved as it stands,
    // or kept as a recovery copy when it cannot be; the closing setting of
    // the user does not apply to it.
    if (!dialogIsOpen || !aktDic || boxesDismissed()) {
        ClDialog::closeEvent(event);
        return;
    }
    // A new record nobody typed into goes again without a question.
    if (newEntry && !inputChanged()) {
        cancel();
        event->accept();
        return;
    }
    const qint64 mode = prefLong(QStringLiteral("EditCloseMode"), 0);
    if (mode == 2) {
        // Closing without saving throws the edits away, as Cancel does.
        cancel();
        event->accept();
        return;
    }
    // The close comes before the focus left the field typed last: its
    // number is checked first, as leaving it checks it, so a typo is never
    // saved as 0. A refused one keeps the editor open, with its message and
    // the old value back in the field.
    if (!takePendingInput(this).isEmpty()) {
        event->ignore();
        return;
    }
    if (mode == 0) {
        closeAsking();
    } else {
        // Saved without a question; a refusal says why and stays.
        ok();
    }
    if (!dialogIsOpen) {
        event->accept();
        return;
    }
    // A stop that came while the editor asked: as above.
    if (boxesDismissed()) {
        keepAsItStands();
        if (dialogIsOpen)
            cancel();
        event->accept();
        return;
    }
    event->ignore();
}

void ClRecordEditor::closeAsking()
{
    // The question comes before the checks of the save: "Don't Save" must
    // also let go of a record that cannot be saved as it stands.
    readFields();
    const bool changed = dicBool(aktDic, reckey::kDeleted) || inputChanged();
    const int answer = changed ? askToSave() : 1;
    if (answer == 0)
        cancel();
    else if (answer == 1)
        ok(); // refused, it names the reason and brings its field back
}

} // namespace orv
