#pragma once
// The base of the editors of one store record (contacts, articles). It holds
// what they share around the dialog base: the footer with the creation
// texts, the attachment drop area and buttons; the ask-to-save and size
// checks of a save; and the buttons and closing built on the editor's
// collectData. OK saves and closes; Cancel, "Don't Save" and closing without
// saving put the copy back (a new record goes again; one nobody typed into
// closes without a question); Next and Previous save and walk the list
// window's displayed order. A stop by the system keeps the record as the
// dialog base does: saved, or, when it cannot be, a recovery copy with the
// reason. A subclass gives the hooks to its store and list.

#include "framework/ui/ClDialog.h"

#include <optional>

class QPushButton;

namespace orv {

class ClBase;

class ClRecordEditor : public ClDialog {
    Q_OBJECT
public:
    using ClDialog::ClDialog;
    ~ClRecordEditor() override;

    QPushButton *anhangButton = nullptr;
    QPushButton *voreinstellungButton = nullptr;

    // A save marked the store for re-sorting once the editor is left.
    bool sortLater = false;

    // Takes the fields back and saves when changed: 0 go on (saved or
    // unchanged), -1 stay in the editor (the refusal said why and brought
    // its field to the front).
    virtual int collectData() = 0;
    // Writes the fields into the record being edited.
    virtual void readFields() = 0;
    virtual void openAnhang() = 0;
    virtual void saveVoreinstellung() = 0;

    void ok() override;
    void cancel() override;
    // Closes without saving and without putting the copy back: the record
    // is being removed, and what the editor holds must not bring it back.
    void discard();
    // The editor open on the record, discarded (a store's closeEditor hook).
    static void discardEditorOf(const Dict &record);
    void next() override;
    void previous() override;

protected:
    // ---- hooks to the store and the list ----
    // The store re-sorts at once or on the next timer tick.
    virtual void resort(bool later) = 0;
    // Cancel of a record made for this editor: it goes from the store.
    virtual void removeNewRecord() = 0;
    // Puts the copy taken at opening back into the live record.
    virtual void restoreCopy();
    // The list window walked by Next and Previous (may be none).
    virtual ClBase *walkList() const = 0;
    // Opens the editor of the record shown at that row of the list.
    virtual void openRecordAt(ClBase *list, const Dict &record, qint64 row) = 0;

    // ---- shared parts of the window and the save ----
    // The line under the fields: creation texts, drop area, attachments,
    // "Als Voreinstellung".
    void addRecordFooter();
    // Hands the record's attachments to the shared attachment list.
    void primeAttachments(const QString &prefix);
    // A save refused for that field: the field comes to the front (its
    // tab chosen) with the focus, for the user to mend it.
    void backToField(QWidget *field);
    // The size of the record as synchronised; asks when it is too large for
    // the network. nullopt when the user goes back to the editor.
    std::optional<qint64> acceptedSyncSize(const Dict &record);

    void closeEvent(QCloseEvent *event) override;

private:
    void walk(qint64 step, qint8 code);
    void leaveSaved();
    // Asks whether to save the changed record: -1 stay, 0 don't save, 1 save.
    int askToSave();
    // The close button or a quit in the mode that asks: saves, throws the
    // edits away or stays, as the user answers.
    void closeAsking();
};

} // namespace orv
