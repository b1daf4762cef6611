#pragma once
// The base of every edit dialog and small modal dialog of the record
// subsystems. It keeps the record being edited (`aktDic`, the list's own
// dictionary) and a deep copy of it as opened (`orgDic`), runs modally or
// not, lets Return repeat the button that last closed it (so a user
// walking a list with Next keeps pressing Return), and reports how it was
// left as an exit code (0 OK, 1 Cancel, 2 Next, 3 Previous; subclasses add
// their own), also kept in `g.lastExitButton`.
//
// Every way out (the four buttons, Escape, the window's close button) ends
// in closeWin, which drops the copy and removes the working keys from the
// record. Record editors are one instance per opened record: bindRecord
// marks the record "OpenDialog" and registers the editor (EditorRegistry).
//
// A stop by the system (nobody there to answer) closes the dialog the way
// that keeps what was typed: keepAsItStands first does what the person's
// last key would have done (an edit open in a cell committed, a typed
// number checked), then takes the input as OK takes it (OK's checks hold;
// its questions are answered as cancelled) and, where a number or OK
// refuses it, keeps it as a recovery copy with the reason, which the next
// start offers; the record keeps its old values then. A dialog whose
// input is no data declares so with dropInputAtStop
// (core/ui/InputAtStop.h); one whose OK starts something that does not fit
// a stop (a mail, a bank hand-over) keeps what was typed as a recovery copy
// instead, with StopKeeping::RecoveryCopy.

#include "core/record/Value.h"
#include "core/ui/InputAtStop.h"
#include "core/ui/TypedFields.h"

#include <QByteArray>
#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace orv {

class ClDragDropView;

class ClDialog : public QDialog, public InputAtStop {
    Q_OBJECT
public:
    enum ExitCode : qint8 { ExitOk = 0, ExitCancel = 1, ExitNext = 2, ExitPrevious = 3 };
    // What a stop by the system does with the input of an open dialog
    // that keeps it.
    enum class StopKeeping { TakeAsOk, RecoveryCopy };

    explicit ClDialog(const QString &modulName, QWidget *parent = nullptr);
    ~ClDialog() override;

    // ---- outlets ----
    ClDragDropView *dragDropView = nullptr; // optional, made by subclasses
    QLabel *createTimeTxt = nullptr;        // optional, made by subclasses
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
    QPushButton *nextButton = nullptr;
    QPushButton *previousButton = nullptr;

    // ---- state ----
    QString modulName;
    bool newEntry = false;
    bool showNextButton = false;
    qint64 disp_pos = 0;
    QByteArray crc; // digest of a fixed-size record at opening
    Dict orgDic;
    Dict aktDic;
    qint8 exitButton = ExitOk;
    bool dialogIsOpen = false;
    bool modal = false;

    // Opens the dialog: takes the copy, chooses the default button, shows
    // it. Modal: runs until closeWin and returns the exit code; else 0.
    int openDialog(bool modal);

    // Record editors: the record, its row in the list, whether it is new,
    // whether Next is offered; marks the record "OpenDialog" and registers
    // this editor for it. Call before openDialog.
    void bindRecord(const Dict &record, qint64 dispPos, bool isNew, bool showNext);

    // Whether aktDic differs from the copy taken at opening: deep, and
    // kind-exact (a 1 stored as text or as another number kind is a change).
    bool recordChanged() const;

    // The buttons: exit code into exitButton and g.lastExitButton, then
    // closeWin. Editors override them to save or throw away their edits
    // and call the base at the end.
    virtual void ok();
    virtual void cancel();
    virtual void next();
    virtual void previous();
    // The one closing routine.
    virtual void closeWin();
    // Asked when the user closes the window without a button; the base
    // answers yes, and the close counts as Cancel.
    virtual bool windowShouldClose();

    // ---- a stop by the system ----
    virtual StopKeeping stopKeeping() const { return StopKeeping::TakeAsOk; }
    // Closes the dialog keeping its input as stopKeeping says (dropping it
    // where the dialog declared so); asks nothing.
    virtual void keepAsItStands();
    // Something was typed since the dialog opened (a field or the record).
    // A dialog editing something other than aktDic (a line of a record,
    // changed by the dialogs it opens) adds that.
    virtual bool inputChanged() const;
    // The fields typed since opening, "<field>: <value>" each.
    QStringList typedFields() const { return typed_.changed(this); }
    // Keeps the typed fields as a recovery copy giving the reason; the
    // protocol names it.
    void keepRecoveryCopy(const QStringList &fields, const QString &reason);

protected:
    // The place for the dialog's own fields, above the buttons.
    QVBoxLayout *fields() const { return fields_; }
    // Ends with the given code through the base's closing path.
    void finish(qint8 code);
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseDefaultButton(qint8 previousExit);
    // Whether the window's close button leaves it open: only where the
    // person windowShouldClose asked said so, never at a stop by the system.
    bool staysOpenWhenClosed();

    QVBoxLayout *fields_ = nullptr;
    bool closing_ = false;
    TypedFields typed_; // the fields as the dialog opened
};

} // namespace orv
