#pragma once
// The editor of one booking or one recurring rule (rule mode), a modal
// dialog over a copy of the fixed record and the record's own dictionary:
// the money and the counter account as two tables, gross and net kept in
// step with the VAT rate, the transfer between two money accounts, the
// booking number (checked unique in its year), the reminder in the
// calendar, the attachments and the defaults for new bookings. OK writes
// the copy back when anything changed; Cancel puts the dictionary back as
// it was, and removes a new record for good. Opened through
// openBuchungEditor, which also walks the list with Next and Previous.

#include "bookkeeping/ClBuchung.h"
#include "framework/ui/ClDialog.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace orv {

class ClBase;
class ClMyDatePicker;

class ClEditBuchung : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditBuchung(QWidget *parent = nullptr);
    ~ClEditBuchung() override;

    // Takes the record and fills the fields; false outside the table.
    bool prepare(BuchTable t, qint64 index, qint64 dispPos, bool isNew, bool hasNext, const QString &title);
    // prepare, then the modal run: the exit code.
    int openBuchung(BuchTable t, qint64 index, qint64 dispPos, bool isNew, bool hasNext, const QString &title);

    // ---- actions ----
    void changeBrutto();
    void changeNetto();
    void changeMwstsatz();
    void changeUmbuchung();
    void changeKontoNr();
    void changeGegenRow(int row);
    // The chosen counter account's VAT rate into the booking (not for one made from a document).
    void takeKontoMwst();
    void changeGeldRow(int row);
    void setReminder();
    void openAnhang();
    void saveVoreinstellung();
    void readFields();
    void setDstWerte();
    void setEditWerte();
    // True when the dialog must stay open (a refused number).
    bool collectData(bool resort);
    void ok() override;
    void cancel() override;
    void next() override;
    void previous() override;
    void closeWin() override;
    // The close button: as Escape, asks first when something was typed.
    bool windowShouldClose() override;

    const BuchStruct &edited() const { return last; }
    qint64 editPos() const { return edit_pos; }
    bool transfer() const { return umbuchung; }

    // ---- outlets ----
    QLineEdit *bezeichnungField = nullptr, *bruttoField = nullptr, *nettoField = nullptr, *buchNrField = nullptr,
              *nachKontoNr = nullptr, *faktNrField = nullptr, *anteileField = nullptr, *kursField = nullptr,
              *bemerkField = nullptr;
    QComboBox *mwstPopup = nullptr, *currencyPopup = nullptr, *intervalPopup = nullptr, *umbuchPopup = nullptr;
    ClMyDatePicker *buchDate = nullptr, *remindDate = nullptr, *ausgefuehrtDate = nullptr;
    QLabel *buchDateTxt = nullptr, *weekdayTxt = nullptr, *buchNrTxt = nullptr, *ausgefuehrtTxt = nullptr,
           *aktVonKontoTxt = nullptr, *aktNachKontoTxt = nullptr, *intervalTxt = nullptr;
    QCheckBox *haushaltCheck = nullptr, *remindCheck = nullptr, *noGeldKtoCheck = nullptr;
    QGroupBox *depotBox = nullptr;
    QTableWidget *vonKonto = nullptr, *nachKonto = nullptr;
    QPushButton *anhangButton = nullptr, *defaultsButton = nullptr;

protected:
    // Escape: as the close button.
    void reject() override;

private:
    void buildFields();
    // Whether the editor may close without saving: nothing changed, or the
    // user chose "Nicht sichern"; "Sichern" saves and closes it here.
    bool mayThrowAway();
    // A new booking dated into another year takes that year's next number
    // while the numbers start anew each year and its number is still the
    // one it was given.
    void numberForYear();
    void fillKontoTable(QTableWidget *table, const QList<qint64> &accounts, qint64 selectedRow);
    void showAnhangCount();
    qint64 selectedKonto(bool geld) const;

    BuchTable table_ = BuchTable::Buchungen;
    BuchStruct last{};
    qint64 edit_pos = -1;
    bool isAutom = false;
    bool umbuchung = false;
    qint64 gegenRow = 0, umbuchRow = 0, geldRow = 0;
    bool noRowChange = false;
    bool noMwstChange = false;
    QList<qint64> geldArray, gegenArray;
    qint32 givenNr_ = 0; // the number a new booking was given, for the year givenYear_
    int givenYear_ = 0;
    // The accounts the booking had when the editor opened.
    qint32 openedGeld_ = 0;
    qint32 openedGegen_ = 0;
};

// Opens the editor on the record of the table (display row or -1, new or
// not, a title or the usual one); Next and Previous walk the list's rows,
// Next on a new record makes another new one. Afterwards the list of the
// record's table is recomputed. The exit code of the first record.
int openBuchungEditor(BuchTable t, qint64 index, qint64 dispPos, bool isNew, const QString &title = QString(),
                      ClBase *list = nullptr);

// Bookings made from documents and payments open in this editor.
void installFakturBookingEditor();

} // namespace orv
