/*
 * Edits one booking or one recurring rule and walks on to neighbouring records of the list.
 * prepare copies the stored record into `last`, binds its dictionary and fills the fields; the
 * handlers keep `last` and the fields in step; collectData reads the fields again, checks accounts
 * and number, stores the record and recalculates. isAutom separates rules from journal bookings.
 * The two account tables show geldArray and gegenArray by row, and noRowChange keeps the filling
 * of a table from counting as a choice by the user. openBuchungEditor runs a fresh dialog for each
 * record and acts on its exit code.
 */
#include "bookkeeping/ui/ClEditBuchung.h"
#include "core/text/CountText.h"

#include "bookkeeping/BuchungActions.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClRegel.h"
#include "bookkeeping/FakturBooking.h"
#include "bookkeeping/Konten.h"
#include "bookkeeping/RegelBooking.h"
#include "core/archive/Archive.h"
#include "core/boxes/Boxes.h"
#include "desktop/calendar/CalendarEvents.h"
#include "core/crypto/Md5.h"
#include "core/locale/Localizable.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/money/InputLimits.h"
#include "core/money/TypedHundredths.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/time/DateText.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/ClAnhangBox.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace orv {

namespace {

// These three dictionary entries differ in kind: the reminder is a date with a time, the last
// booked day a plain day number, the attachments an array.
const QString kRemind = QStringLiteral("RemindTime");
const QString kLastBooked = QStringLiteral("RegelLastBuchDate");
const QString kAnhang = QStringLiteral("AnhangArray");

// Compared with crc to see whether the fixed record was edited. Texts and other dictionary entries
// are outside this digest, so recordChanged is asked along with it.
QByteArray digestOf(const BuchStruct &b) { return md5OfData(QByteArray(b.bytes(), buchfield::kSize)); }

ClKonto &konten() { return *ClKonto::adr4c(); }

// The account's colour, when it has one.
QVariant kontoColor(qint64 k)
{
    // A missing entry or a value of another kind gives an invalid QVariant, which the callers show
    // in the default text colour.
    const Value c = konten().kontoDic(k).value(QStringLiteral("Color"));
    return c.kind() == Value::Kind::Color ? QVariant(toQColor(c.toColor())) : QVariant();
}

// The day at midnight: a reminder set in the dialog starts the day.
Date midnightOf(DayNumber day)
{
    // If the components give no valid date, the plain conversion of the day number is used
    // instead.
    return dateOfComponents(yearOfDayNumber(day), monthOfDayNumber(day), dayOfDayNumber(day), 0, 0, 0)
        .value_or(dateOfDayNumber(day));
}

QLabel *namedLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The table is read-only and selects one whole row, so the current row alone tells which account
// is chosen; selectedKonto relies on that.
QTableWidget *kontoTable(QWidget *parent, const char *name)
{
    auto *t = new QTableWidget(0, 2, parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setHorizontalHeaderLabels({QStringLiteral("Nr."), QStringLiteral("Bezeichnung")});
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setMinimumHeight(160);
    return t;
}

} // namespace

ClEditBuchung::ClEditBuchung(QWidget *parent) : ClDialog(QStringLiteral("EditBuchung"), parent) { buildFields(); }

ClEditBuchung::~ClEditBuchung() = default;

// Builds the widgets for journal and rules alike; prepare later hides those that do not belong to
// the table being edited and puts in the values.
void ClEditBuchung::buildFields()
{
    using editorfields::lineField;
    using editorfields::named;
    setWindowTitle(QStringLiteral("Buchung editieren"));
    auto *form = new QFormLayout;
    bezeichnungField = lineField(this, "bezeichnungField");
    form->addRow(QStringLiteral("Buchungstext:"), bezeichnungField);

    auto *amounts = new QHBoxLayout;
    bruttoField = typedNumberField(this, "bruttoField", TypedNumberKind::TwoDecimals);
    nettoField = typedNumberField(this, "nettoField", TypedNumberKind::TwoDecimals);
    mwstPopup = named<QComboBox>(this, "mwstPopup");
    fillVatPopup(mwstPopup);
    currencyPopup = named<QComboBox>(this, "currencyPopup");
    amounts->addWidget(new QLabel(QStringLiteral("Brutto:"), this));
    amounts->addWidget(bruttoField);
    amounts->addWidget(new QLabel(QStringLiteral("Netto:"), this));
    amounts->addWidget(nettoField);
    amounts->addWidget(mwstPopup);
    amounts->addWidget(currencyPopup);
    form->addRow(QString(), amounts);

    auto *dates = new QHBoxLayout;
    buchDateTxt = namedLabel(this, "buchDateTxt");
    weekdayTxt = namedLabel(this, "weekdayTxt");
    buchDate = editorfields::dateField(this, "buchDate");
    buchDate->weekdayTxt = weekdayTxt;
    // The day must be in `last` before numberForYear runs, because that method takes the year from
    // there.
    connect(buchDate, &QDateEdit::editingFinished, this, [this] {
        last.setDate(buchDate->dayNumber());
        numberForYear();
    });
    buchNrTxt = namedLabel(this, "buchNrTxt");
    buchNrTxt->setText(QStringLiteral("Buchungs-Nr.:"));
    buchNrField = editorfields::numberField(this, "buchNrField");
    intervalTxt = namedLabel(this, "intervalTxt");
    intervalTxt->setText(QStringLiteral("Intervall:"));
    intervalPopup = named<QComboBox>(this, "intervalPopup");
    // Position and item data are both the interval number 0 to 5, so readFields can store the
    // current position directly.
    for (int i = 0; i < 6; ++i)
        intervalPopup->addItem(regelIntervalText(i), i);
    dates->addWidget(buchDateTxt);
    dates->addWidget(buchDate);
    dates->addWidget(weekdayTxt);
    dates->addWidget(buchNrTxt);
    dates->addWidget(buchNrField);
    dates->addWidget(intervalTxt);
    dates->addWidget(intervalPopup);
    form->addRow(QString(), dates);

    auto *flags = new QHBoxLayout;
    haushaltCheck = editorfields::checkField(this, "haushaltCheck", QStringLiteral("Haushalt"));
    noGeldKtoCheck = editorfields::checkField(this, "noGeldKtoCheck", QStringLiteral("Ohne Geldkonto"));
    remindCheck = editorfields::checkField(this, "remindCheck", QStringLiteral("Erinnern am"));
    remindDate = editorfields::dateField(this, "remindDate");
    ausgefuehrtTxt = namedLabel(this, "ausgefuehrtTxt");
    ausgefuehrtTxt->setText(QStringLiteral("Zuletzt gebucht:"));
    ausgefuehrtDate = editorfields::dateField(this, "ausgefuehrtDate");
    for (QWidget *w : std::initializer_list<QWidget *>{haushaltCheck, noGeldKtoCheck, remindCheck, remindDate,
                                                       ausgefuehrtTxt, ausgefuehrtDate})
        flags->addWidget(w);
    form->addRow(QString(), flags);
    fields()->addLayout(form);

    auto *tables = new QHBoxLayout;
    auto *von = new QVBoxLayout;
    aktVonKontoTxt = namedLabel(this, "aktVonKontoTxt");
    vonKonto = kontoTable(this, "vonKonto");
    von->addWidget(new QLabel(QStringLiteral("Von (Geldkonto):"), this));
    von->addWidget(vonKonto);
    von->addWidget(aktVonKontoTxt);
    auto *nach = new QVBoxLayout;
    auto *nachHead = new QHBoxLayout;
    umbuchPopup = named<QComboBox>(this, "umbuchPopup");
    // The positions matter: changeUmbuchung reads position 1 as a transfer between money accounts,
    // and prepare and changeKontoNr set it the same way.
    umbuchPopup->addItem(QStringLiteral("Nach (Gegenkonto)"), 0);
    umbuchPopup->addItem(QStringLiteral("Umbuchung auf Geldkonto"), 1);
    nachKontoNr = editorfields::numberField(this, "nachKontoNr");
    nachKontoNr->setMaximumWidth(90);
    nachHead->addWidget(umbuchPopup);
    nachHead->addWidget(nachKontoNr);
    aktNachKontoTxt = namedLabel(this, "aktNachKontoTxt");
    nachKonto = kontoTable(this, "nachKonto");
    nach->addLayout(nachHead);
    nach->addWidget(nachKonto);
    nach->addWidget(aktNachKontoTxt);
    tables->addLayout(von);
    tables->addLayout(nach);
    fields()->addLayout(tables);

    depotBox = named<QGroupBox>(this, "depotBox");
    depotBox->setTitle(QStringLiteral("Beleg und Wertpapiere"));
    auto *depot = new QHBoxLayout(depotBox);
    faktNrField = editorfields::numberField(this, "faktNrField");
    anteileField = typedNumberField(this, "anteileField", TypedNumberKind::AsTyped);
    kursField = typedNumberField(this, "kursField", TypedNumberKind::AsTyped);
    depot->addWidget(new QLabel(QStringLiteral("Verknüpfter Beleg:"), this));
    depot->addWidget(faktNrField);
    depot->addWidget(new QLabel(QStringLiteral("Anteile:"), this));
    depot->addWidget(anteileField);
    depot->addWidget(new QLabel(QStringLiteral("Kurs:"), this));
    depot->addWidget(kursField);
    fields()->addWidget(depotBox);

    auto *bottom = new QHBoxLayout;
    bemerkField = lineField(this, "bemerkField");
    bottom->addWidget(new QLabel(QStringLiteral("Bemerkung:"), this));
    bottom->addWidget(bemerkField, 1);
    anhangButton = editorfields::buttonField(this, "anhangButton", QString());
    defaultsButton = editorfields::buttonField(this, "saveVoreinstellung", QStringLiteral("Als Voreinstellung"));
    bottom->addWidget(anhangButton);
    bottom->addWidget(defaultsButton);
    fields()->addLayout(bottom);
    createTimeTxt = namedLabel(this, "createTimeTxt");
    fields()->addWidget(createTimeTxt);

    onTypedChange(bruttoField, [this] { changeBrutto(); });
    onTypedChange(nettoField, [this] { changeNetto(); });
    // QComboBox::activated comes from a choice by the user, not from setCurrentIndex, so
    // setDstWerte can set the pop-up without starting this handler.
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwstsatz(); });
    connect(umbuchPopup, &QComboBox::activated, this, [this] { changeUmbuchung(); });
    connect(nachKontoNr, &QLineEdit::editingFinished, this, [this] { changeKontoNr(); });
    // QCheckBox::clicked is not sent by setChecked. With toggled, opening a booking that has a
    // reminder would replace its stored day with today.
    connect(remindCheck, &QCheckBox::clicked, this, [this] { setReminder(); });
    connect(anhangButton, &QPushButton::clicked, this, [this] { openAnhang(); });
    connect(defaultsButton, &QPushButton::clicked, this, [this] { saveVoreinstellung(); });
    // The first argument of currentCellChanged is the new current row, -1 when there is none. The
    // signal also comes while the program fills a table, which the handlers filter out through
    // noRowChange.
    connect(nachKonto, &QTableWidget::currentCellChanged, this, [this](int row) { changeGegenRow(row); });
    connect(vonKonto, &QTableWidget::currentCellChanged, this, [this](int row) { changeGeldRow(row); });
}

// ---------------------------------------------------------------- opening

bool ClEditBuchung::prepare(BuchTable t, qint64 index, qint64 dispPos, bool isNew, bool hasNext,
                            const QString &title)
{
    ClBuchung &s = *ClBuchung::adr4c();
    if (index < 0 || index >= s.count(t))
        return false;
    table_ = t;
    isAutom = t == BuchTable::Regeln;
    edit_pos = index;
    last = s.buch(index, t);
    // The state at opening is kept for later comparisons: the digest for the change test, number
    // and year for numberForYear, and the two accounts for the test against booking an account to
    // itself.
    crc = digestOf(last);
    givenNr_ = last.buch_nr();
    givenYear_ = yearOfDayNumber(last.date());
    openedGeld_ = last.geldLinkNew();
    openedGegen_ = last.gegenLinkNew();
    exitButton = ExitOk;
    // The copy Cancel restores, taken before the record names this editor.
    const Dict copy = deepCopyDictionary(s.buchDic(index, t));
    // A new entry counts as having a next one even without a following row, because Next on it
    // makes openBuchungEditor start another new entry.
    bindRecord(s.buchDic(index, t), dispPos, isNew, isNew || hasNext);
    orgDic = copy;

    setWindowTitle(!title.isEmpty() ? title
                   : isAutom       ? QStringLiteral("Regelmäßige Buchung editieren")
                                   : QStringLiteral("Buchung editieren"));
    buchDateTxt->setText(isAutom ? QStringLiteral("Schlussbuchung:") : QStringLiteral("Buchungsdatum:"));
    const Dict d = aktDic;
    bezeichnungField->setText(dicString(d, QStringLiteral("Name")));
    fillCurrencyPopup(currencyPopup, last.euro());
    currencyPopup->setCurrentIndex(last.euro() ? 0 : 1);
    buchDate->setDayNumber(last.date());
    buchNrField->setText(last.buch_nr() == 0 ? QString() : QString::number(last.buch_nr()));
    // The value is clamped to the six entries of the pop-up, so a stored interval of 9 would show
    // as the entry for 5.
    intervalPopup->setCurrentIndex(qBound(0, int(last.interval()), 5));
    haushaltCheck->setChecked(last.haushalt());
    noGeldKtoCheck->setChecked(last.noGeldKto());
    remindCheck->setChecked(dicHas(d, kRemind));
    if (dicHas(d, kRemind))
        remindDate->setDateValue(dicDate(d, kRemind));
    ausgefuehrtDate->setDayNumber(DayNumber(dicLong(d, kLastBooked)));
    for (QWidget *w : std::initializer_list<QWidget *>{buchNrTxt, buchNrField, remindCheck})
        w->setVisible(!isAutom);
    remindDate->setVisible(!isAutom && remindCheck->isChecked());
    intervalTxt->setVisible(isAutom);
    intervalPopup->setVisible(isAutom);
    ausgefuehrtTxt->setVisible(isAutom);
    // This date appears just for a rule that has a last booked day. readFields looks at the
    // visibility to decide whether the field counts.
    ausgefuehrtDate->setVisible(isAutom && dicHas(d, kLastBooked));
    faktNrField->setText(last.b_faktLink() == 0 ? QString() : QString::number(last.b_faktLink()));
    // Shares and price are optional entries. A missing one shows as an empty field and an empty
    // field removes the entry again, so "not given" stays distinct from 0.
    anteileField->setText(dicHas(d, QStringLiteral("Anteile")) ? decimalText(dicDouble(d, QStringLiteral("Anteile")))
                                                               : QString());
    kursField->setText(dicHas(d, QStringLiteral("Kurs")) ? decimalText(dicDouble(d, QStringLiteral("Kurs")))
                                                         : QString());
    bemerkField->setText(dicString(d, QStringLiteral("Remark")));
    showAnhangCount();
    createTimeTxt->setText(fmt("Erstellt: %@ %@ Geändert: %@ %@", dateText(dicDate(d, QStringLiteral("CreateTime")), 1),
                               timeText(dicDate(d, QStringLiteral("CreateTime")), 0),
                               dateText(dicDate(d, QStringLiteral("ChangeTime")), 1),
                               timeText(dicDate(d, QStringLiteral("ChangeTime")), 0)));

    // The two account tables: the visible accounts of each kind, and the
    // booking's own even when hidden.
    ClKonto &k = konten();
    geldArray.clear();
    gegenArray.clear();
    const qint64 geld = k.findKontoIdx(last.geldLinkNew());
    const qint64 gegen = k.findKontoIdx(last.gegenLinkNew());
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        const KontoStruct &konto = k.konto(i);
        // A deleted or hidden account is still listed when this booking uses it; otherwise the
        // first row would be preselected in its place and opening the booking would change its
        // account.
        if (konto.deleted() && i != geld && i != gegen)
            continue;
        const bool own = i == geld || i == gegen;
        if (!own && !k.isKontoVisible(konto, true))
            continue;
        (konto.geldkto() ? geldArray : gegenArray) << i;
    }
    umbuchung = false;
    // indexOf gives -1 for an account that is not in the list, and qMax turns that into the first
    // row.
    geldRow = qMax<qint64>(0, geldArray.indexOf(geld));
    umbuchRow = 0;
    gegenRow = 0;
    // The list that holds the counter account decides what the right table shows. With geldArray
    // 0, 3 and counter account 3, umbuchung becomes true and umbuchRow 1. An account stands in one
    // of the two lists, so at most one of these tests succeeds; if neither does, the counter
    // accounts are shown from their first row.
    if (const qsizetype r = geldArray.indexOf(gegen); r >= 0) {
        umbuchung = true;
        umbuchRow = r;
    }
    if (const qsizetype r = gegenArray.indexOf(gegen); r >= 0) {
        umbuchung = false;
        gegenRow = r;
    }
    // While this is set, takeKontoMwst leaves the VAT rate alone, so that preselecting an account
    // cannot replace the rate the booking was stored with.
    noMwstChange = true;
    fillKontoTable(vonKonto, geldArray, geldRow);
    umbuchPopup->setCurrentIndex(umbuchung ? 1 : 0);
    fillKontoTable(nachKonto, umbuchung ? geldArray : gegenArray, umbuchung ? umbuchRow : gegenRow);
    noMwstChange = false;
    // This has to follow the filling of both tables, since it reads their current rows and writes
    // the accounts found there into `last`.
    setDstWerte();
    bezeichnungField->setFocus();
    dialogIsOpen = true;
    return true;
}

// A record that prepare refuses gives ExitCancel, the same code as a dialog the user cancelled.
int ClEditBuchung::openBuchung(BuchTable t, qint64 index, qint64 dispPos, bool isNew, bool hasNext,
                               const QString &title)
{
    if (!prepare(t, index, dispPos, isNew, hasNext, title))
        return ExitCancel;
    // prepare has set this mark, which reject and windowShouldClose test; it is taken back before
    // openDialog starts the modal run.
    dialogIsOpen = false;
    return openDialog(true);
}

// Fills a table without the row handlers reacting; they would otherwise take the program's
// selection for the user's and change rate and account. The previous value of noRowChange is put
// back instead of false, so a caller that has already set it keeps its protection.
void ClEditBuchung::fillKontoTable(QTableWidget *table, const QList<qint64> &accounts, qint64 selectedRow)
{
    const bool wasNoRowChange = noRowChange;
    noRowChange = true;
    ClKonto &k = konten();
    table->setRowCount(int(accounts.size()));
    for (int row = 0; row < accounts.size(); ++row) {
        const qint64 i = accounts.at(row);
        const Dict d = k.kontoDic(i);
        // An account without a dictionary still gets a row, because table rows and positions in
        // `accounts` must match one to one for selectedKonto.
        auto *nr = new QTableWidgetItem(d ? QString::number(k.konto(i).datev_nr()) : QStringLiteral("! ! !"));
        auto *name = new QTableWidgetItem(d ? dicString(d, QStringLiteral("Name")) : QStringLiteral("! ! !"));
        const QVariant colour = kontoColor(i);
        if (colour.isValid()) {
            nr->setForeground(colour.value<QColor>());
            name->setForeground(colour.value<QColor>());
        }
        table->setItem(row, 0, nr);
        table->setItem(row, 1, name);
    }
    // With an empty list or a row outside it no cell is made current here.
    if (selectedRow >= 0 && selectedRow < accounts.size())
        table->setCurrentCell(int(selectedRow), 0);
    noRowChange = wasNoRowChange;
}

// Reads the bound dictionary afresh, so it has to be called again once the attachment box has been
// used.
void ClEditBuchung::showAnhangCount()
{
    anhangButton->setText(countText(qint64(dicObject(aktDic, kAnhang).toArray().count()), QStringLiteral("Anhang"),
                                    QStringLiteral("Anhänge")));
}

// Turns the current row into the account's index in ClKonto, or -1 without a usable row. On the
// counter side umbuchung picks the list: with geldArray 0, 3 and gegenArray 1, 2, 4, row 1 means
// account 3 in a transfer and account 2 otherwise. The flag must therefore change together with
// the table's content.
qint64 ClEditBuchung::selectedKonto(bool geld) const
{
    if (geld) {
        const int row = vonKonto->currentRow();
        return row >= 0 && row < geldArray.size() ? geldArray.at(row) : -1;
    }
    const QList<qint64> &list = umbuchung ? geldArray : gegenArray;
    const int row = nachKonto->currentRow();
    return row >= 0 && row < list.size() ? list.at(row) : -1;
}

// ---------------------------------------------------------------- amounts, VAT, accounts

void ClEditBuchung::setEditWerte()
{
    // The gross amount is the stored one and net is derived from it for display: 119.00 at 19
    // percent shows net 100.00.
    const Amount gross = last.wert_brutto();
    setFieldAmount(bruttoField, gross);
    setFieldAmount(nettoField, gross == 0 ? 0 : netFromGross(gross, last.umst()));
}

// Works in both directions: it shows rate, amounts and accounts from `last`, and it writes the
// accounts of the selected rows into `last`. Rows and rate must be set before the call.
void ClEditBuchung::setDstWerte()
{
    int slot = -1;
    // The items carry a slot of the VAT table while `last` holds the rate itself, so the
    // comparison goes through vatRateOfSlot. A rate that no slot has leaves the pop-up without a
    // selection, and readFields then keeps the booking's rate.
    for (int i = 0; i < mwstPopup->count(); ++i)
        if (vatRateOfSlot(mwstPopup->itemData(i).toLongLong()) == last.umst()) {
            slot = i;
            break;
        }
    mwstPopup->setCurrentIndex(slot);
    setEditWerte();
    ClKonto &k = konten();
    const auto colourOf = [](QLabel *label, const QVariant &colour) {
        label->setStyleSheet(colour.isValid() ? QStringLiteral("color: %1").arg(colour.value<QColor>().name())
                                              : QString());
    };
    // The booking refers to an account by its link, not by table row or index, so the row is
    // translated here. With nothing selected the link stays as it was.
    if (const qint64 geld = selectedKonto(true); geld >= 0) {
        last.setGeldLinkNew(k.konto(geld).ktoLink());
        aktVonKontoTxt->setText(
            fmt("%ld %@", qint64(k.konto(geld).datev_nr()), dicString(k.kontoDic(geld), QStringLiteral("Name"))));
        colourOf(aktVonKontoTxt, kontoColor(geld));
    }
    if (const qint64 gegen = selectedKonto(false); gegen >= 0) {
        last.setGegenLinkNew(k.konto(gegen).ktoLink());
        // setText does not send editingFinished, so showing the number here does not start
        // changeKontoNr.
        nachKontoNr->setText(QString::number(k.konto(gegen).datev_nr()));
        aktNachKontoTxt->setText(dicString(k.kontoDic(gegen), QStringLiteral("Name")));
        colourOf(aktNachKontoTxt, kontoColor(gegen));
    }
}

// The typed gross amount goes into `last`, and the net field alone is rewritten, so the field
// being typed in is not disturbed.
void ClEditBuchung::changeBrutto()
{
    last.setWert_brutto(fieldAmount(bruttoField));
    setFieldAmount(nettoField, last.wert_brutto() == 0 ? 0 : netFromGross(last.wert_brutto(), last.umst()));
}

void ClEditBuchung::changeNetto()
{
    // Only the gross amount is kept, and it keeps to the limit of an
    // amount as the gross field does.
    const Amount gross = grossFromNet(fieldAmount(nettoField), last.umst());
    // The limit is tested before `last` is touched, so setEditWerte can put both fields back to
    // the amount that held before.
    if (!amountFits(gross)) {
        errorBox(fmt("|Netto %@ ergibt brutto %@: das liegt außerhalb des erlaubten Bereichs und wurde nicht "
                     "übernommen.|Erlaubt sind %@.",
                     amountText(fieldAmount(nettoField), QString(), true), amountText(gross, QString(), true),
                     hundredthsRangeText(HundredthsKind::MoneyAmount)));
        setEditWerte();
        return;
    }
    last.setWert_brutto(gross);
    setFieldAmount(bruttoField, last.wert_brutto());
}

// The gross amount stays and net follows the rate: 107.00 gross shows net 89.92 at 19 percent and
// 100.00 at 7 percent.
void ClEditBuchung::changeMwstsatz()
{
    if (mwstPopup->currentIndex() >= 0)
        last.setUmst(qint16(vatRateOfSlot(mwstPopup->currentData().toLongLong())));
    setEditWerte();
}

// The row is remembered for the list now showing, so that switching between counter accounts and
// transfer finds the row chosen in either list. The rate is taken before setDstWerte, which
// displays it.
void ClEditBuchung::changeGegenRow(int row)
{
    if (noRowChange || row < 0)
        return;
    (umbuchung ? umbuchRow : gegenRow) = row;
    takeKontoMwst();
    setDstWerte();
}

// Takes the VAT rate of the selected counter account. The account stores a slot of the VAT table,
// the booking the rate, hence the conversion.
void ClEditBuchung::takeKontoMwst()
{
    // A booking made from a document keeps the rate the document gave it.
    if (last.b_faktLink() == 0 && !noMwstChange)
        if (const qint64 k = selectedKonto(false); k >= 0)
            last.setUmst(qint16(vatRateOfSlot(konten().konto(k).umst_satz())));
}

// Unlike the counter account, the money account has no influence on the VAT rate, so takeKontoMwst
// is not called.
void ClEditBuchung::changeGeldRow(int row)
{
    if (noRowChange || row < 0)
        return;
    geldRow = row;
    setDstWerte();
}

void ClEditBuchung::changeUmbuchung()
{
    const bool on = umbuchPopup->currentIndex() == 1;
    // activated is also sent when the same entry is picked again; without this return the
    // account's rate would then replace one set by hand.
    if (on == umbuchung)
        return;
    umbuchung = on;
    fillKontoTable(nachKonto, umbuchung ? geldArray : gegenArray, umbuchung ? umbuchRow : gegenRow);
    if (const qint64 k = selectedKonto(false); k >= 0)
        last.setUmst(qint16(vatRateOfSlot(konten().konto(k).umst_satz())));
    setDstWerte();
}

// Chooses the counter account by its typed number. Empty text, text that is no number and 0 are
// ignored. Counter accounts are searched before money accounts, and a number found just among the
// latter switches to a transfer: if 1200 stands in row 2 of geldArray alone, umbuchung becomes
// true and umbuchRow 2. A number in neither list clears the shown name and changes nothing else.
void ClEditBuchung::changeKontoNr()
{
    bool ok = false;
    const qint64 number = nachKontoNr->text().trimmed().toLongLong(&ok);
    if (!ok || number == 0)
        return;
    ClKonto &k = konten();
    // The account already chosen keeps the rate set by hand.
    if (const qint64 chosen = selectedKonto(false); chosen >= 0 && k.konto(chosen).datev_nr() == number)
        return;
    const auto rowOf = [&k, number](const QList<qint64> &list) -> qsizetype {
        for (qsizetype r = 0; r < list.size(); ++r)
            if (k.konto(list.at(r)).datev_nr() == number)
                return r;
        return -1;
    };
    const qsizetype counter = rowOf(gegenArray);
    const qsizetype money = counter < 0 ? rowOf(geldArray) : -1;
    if (counter < 0 && money < 0) {
        aktNachKontoTxt->clear();
        return;
    }
    umbuchung = counter < 0;
    (umbuchung ? umbuchRow : gegenRow) = umbuchung ? money : counter;
    // setCurrentIndex does not send activated, so changeUmbuchung stays out of it and the table
    // has to be refilled here.
    umbuchPopup->setCurrentIndex(umbuchung ? 1 : 0);
    fillKontoTable(nachKonto, umbuchung ? geldArray : gegenArray, umbuchung ? umbuchRow : gegenRow);
    // A typed account sets its VAT rate as choosing its row does.
    takeKontoMwst();
    setDstWerte();
}

// Ticking the box proposes today. Unticking just hides the date; the dictionary entry is removed
// later, in readFields.
void ClEditBuchung::setReminder()
{
    const bool on = remindCheck->isChecked();
    if (on)
        remindDate->setDateValue(midnightOf(todayDayNumber()));
    remindDate->setVisible(on && !isAutom);
}

void ClEditBuchung::openAnhang()
{
    if (ClAnhangBox *box = editorfields::theAnhangBox()) {
        // The entry is created first, so that there is an array in the dictionary to hand to the
        // box.
        if (!aktDic.contains(kAnhang))
            aktDic.insert(kAnhang, Value(Array::make()));
        box->openAnhangBox(dicArray(aktDic, kAnhang), last.b_link(), editorfields::attachmentFolder(),
                           QStringLiteral("B"), QStringLiteral("Buchungs-Anhänge verwalten"));
    }
    showAnhangCount();
}

void ClEditBuchung::saveVoreinstellung()
{
    // The defaults are to come from what the fields show now, so they are read first. The fixed
    // record in the store is not written here.
    readFields();
    saveBuchungDefaults(last, aktDic);
}

// ---------------------------------------------------------------- storing

void ClEditBuchung::readFields()
{
    // Moves the fields into `last` and the bound dictionary without refusing anything; the checks
    // are left to collectData. Since mayThrowAway and saveVoreinstellung call it too, the
    // dictionary can be changed before OK, and cancel relies on orgDic to undo that.
    const Dict d = aktDic;
    setDicStr(d, QStringLiteral("Name"), bezeichnungField->text().simplified());
    last.setWert_brutto(fieldAmount(bruttoField));
    last.setEuro(currencyPopup->currentIndex() == 0);
    if (mwstPopup->currentIndex() >= 0)
        last.setUmst(qint16(vatRateOfSlot(mwstPopup->currentData().toLongLong())));
    last.setDate(buchDate->dayNumber());
    bool ok = false;
    const qint64 nr = buchNrField->text().trimmed().toLongLong(&ok);
    // Text that is no whole number or does not fit into 32 bits becomes 0, which collectData
    // refuses. Without the range test, 4294967297 would be narrowed to 1 and pass as a valid
    // number.
    if (!isAutom)
        last.setBuch_nr(ok && nr >= std::numeric_limits<qint32>::min() && nr <= std::numeric_limits<qint32>::max()
                            ? qint32(nr)
                            : 0);
    if (isAutom) {
        last.setInterval(quint16(intervalPopup->currentIndex()));
        // "RegelLastBuchDate" is a day number, not a date.
        const DayNumber lastDay = ausgefuehrtDate->isVisible() ? ausgefuehrtDate->dayNumber()
                                                               : DayNumber(dicLong(d, kLastBooked));
        // A hidden date field does not count, and the stored day number is used in its place. Day
        // 0 removes the entry, so prepare sees the rule as one without a last booked day.
        if (lastDay == 0)
            d.remove(kLastBooked);
        else
            setDicLong(d, kLastBooked, lastDay);
    }
    last.setHaushalt(haushaltCheck->isChecked());
    last.setNoGeldKto(noGeldKtoCheck->isChecked());
    if (!isAutom && remindCheck->isChecked()) {
        // The time of an unchanged reminder day stays.
        const DayNumber day = remindDate->dayNumber();
        // A reminder stored for 14:30 keeps that time while its day is unchanged; a new reminder
        // or another day starts at midnight.
        if (!dicHas(d, kRemind) || dayNumberOfDate(dicDate(d, kRemind)) != day)
            setDicDate(d, kRemind, midnightOf(day));
    } else if (!isAutom) {
        d.remove(kRemind);
    }
    const qint64 fakt = faktNrField->text().trimmed().toLongLong(&ok);
    last.setB_faktLink(ok ? qint32(fakt) : 0);
    for (const auto &[field, key] : {std::pair{anteileField, "Anteile"}, std::pair{kursField, "Kurs"}}) {
        const QString text = field->text().trimmed();
        if (text.isEmpty())
            d.remove(QString::fromLatin1(key));
        else
            setDicDouble(d, QString::fromLatin1(key), parseDecimal(text));
    }
    setDicStr(d, QStringLiteral("Remark"), bemerkField->text().simplified());
    if (const qint64 geld = selectedKonto(true); geld >= 0)
        last.setGeldLinkNew(konten().konto(geld).ktoLink());
    if (const qint64 gegen = selectedKonto(false); gegen >= 0)
        last.setGegenLinkNew(konten().konto(gegen).ktoLink());
}

// Returns true when the dialog must stay open and false when the record is stored or had no
// changes. `resort` sorts the record into place at once; without it a journal booking is sorted
// later, through sortCountdown.
bool ClEditBuchung::collectData(bool resort)
{
    ClBuchung &s = *ClBuchung::adr4c();
    readFields();
    // A booking from an account to itself moves nothing. Refused for a new
    // booking and wherever an account was chosen here; a booking of older
    // data that stood so already keeps its accounts while others change.
    const bool accountsChosenHere =
        newEntry || last.geldLinkNew() != openedGeld_ || last.gegenLinkNew() != openedGegen_;
    // The test for 0 lets a booking with no accounts pass, whose two links are equal as well.
    if (accountsChosenHere && last.geldLinkNew() != 0 && last.geldLinkNew() == last.gegenLinkNew()) {
        errorBox(fmt("Geldkonto und Gegenkonto sind dasselbe Konto („%@“).|Eine Buchung von einem Konto auf "
                     "dasselbe Konto ist nicht möglich: bitte ein anderes Gegenkonto wählen.",
                     aktVonKontoTxt->text()));
        return true;
    }
    if (!isAutom) {
        // Has to come before the number checks: a new booking moved to another year may still get
        // that year's number here.
        numberForYear();
        if (last.buch_nr() < 1) {
            errorBox(QStringLiteral("Die Buchungsnummer darf nicht 0 oder negativ sein!"));
            return true;
        }
        const int year = yearOfDayNumber(last.date());
        // Numbers have to be unique within a year, so 17 may occur in two different years.
        // edit_pos is passed so that the booking does not collide with itself. Answer 1 keeps the
        // dialog open; otherwise the free number goes into `last` and the field.
        if (s.searchBuchNr(last.buch_nr(), false, edit_pos, year) >= 0) {
            const qint32 free = s.nextFreeBuchNr(year);
            if (askBox(fmt("|Buchungsnummer %ld existiert schon!||Nächste freie Nr. im Jahr %ld = %ld",
                           qint64(last.buch_nr()), qint64(year), qint64(free)),
                       QStringLiteral("Abbruch"), QString(), QStringLiteral("Neue Nr. verwenden")) == 1)
                return true;
            last.setBuch_nr(free);
            buchNrField->setText(QString::number(free));
        }
    }
    // An unchanged record skips storing, sorting and recalculation. One still flagged deleted goes
    // on even when untouched, because storing is what clears the flag.
    if (!last.deleted() && digestOf(last) == crc && !recordChanged())
        return false;
    const Dict d = aktDic;
    last.setDeleted(false);
    d.remove(reckey::kDeleted);
    BuchStruct &stored = s.buch(edit_pos, table_);
    // Dictionary index and display position are taken from the stored record, since those in
    // `last` date from the opening of the dialog.
    const qint32 dicIdx = stored.dicIdx(), disp = stored.disp();
    stored = last;
    stored.setDicIdx(dicIdx);
    stored.setDisp(disp);
    s.lastBuchung = stored;
    // Also called when the reminder is gone but an IcalId is left, then without a date, so that
    // the removal is passed on too.
    if (!isAutom && (dicHas(d, kRemind) || dicHas(d, QStringLiteral("IcalId"))))
        saveReminderEvent(d, dicString(d, QStringLiteral("Name")),
                          dicHas(d, kRemind) ? std::optional<Date>(dicDate(d, kRemind)) : std::nullopt, QString());
    // edit_pos still names the old position here. Sorting may move the booking, so this call and
    // the marking below must come before it.
    s.setBuchungChanged(edit_pos, table_);
    // After a new entry the mark stands on that record alone.
    if (newEntry)
        for (qint64 i = 0, n = s.count(table_); i < n; ++i)
            s.buch(i, table_).setMark(i == edit_pos);
    // resortBuchung returns where the record stands now. edit_pos must follow it, or the lines
    // below would read a different booking.
    if (resort)
        edit_pos = s.resortBuchung(table_, edit_pos);
    else if (!isAutom)
        s.sortCountdown = 250;
    // Measured after the other changes this method makes to the dictionary, so that the size
    // includes them.
    setDicLong(d, QStringLiteral("DataSize"), archivedLength(Value(d)));
    // The stored record is read back into `last` and crc, so a further call does not take the same
    // edits for new ones.
    crc = digestOf(s.buch(edit_pos, table_));
    last = s.buch(edit_pos, table_);
    // The accounts are recalculated for the journal alone; storing a rule refreshes the rules'
    // display values.
    if (isAutom) {
        ClRegel::adr4c()->calcDisp(1);
    } else {
        s.calcDisp(1);
        recalcKonten(true);
    }
    return false;
}

void ClEditBuchung::ok()
{
    if (!collectData(true))
        ClDialog::ok();
}

// While the user walks through existing rows the sort is put off, so storing does not reorder the
// list in mid-walk. It is done at once for a new entry, without a Next button, or when the record
// has no row: disp_pos -1 gives rows 0 and sorts now, disp_pos 4 gives 5 and waits.
void ClEditBuchung::next()
{
    const qint64 rows = disp_pos + 1;
    if (!collectData(newEntry || !showNextButton || rows <= 0))
        ClDialog::next();
}

void ClEditBuchung::previous()
{
    // On the first row, or without a row, there is nothing to go back to and the walk ends, so the
    // record is sorted at once.
    if (!collectData(disp_pos <= 0))
        ClDialog::previous();
}

void ClEditBuchung::cancel()
{
    // The very dictionary, as it was: the list keeps holding it.
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
    ClDialog::cancel();
}

void ClEditBuchung::closeWin()
{
    ClDialog::closeWin();
}

// Gives a new journal booking a number of the year it is dated in. Opened in 2024 with number 58
// and moved to 2025, where 3 is the next free one, it gets 3; number and year are remembered, so a
// further move works the same way. Nothing happens for rules, within the same year, when `last` no
// longer holds the number given, or with the preference switched off.
void ClEditBuchung::numberForYear()
{
    const int year = yearOfDayNumber(last.date());
    if (!newEntry || isAutom || year == givenYear_ || last.buch_nr() != givenNr_ ||
        !prefBool(QStringLiteral("BuchNr1NewYear"), true))
        return;
    givenNr_ = ClBuchung::adr4c()->nextFreeBuchNr(year);
    givenYear_ = year;
    last.setBuch_nr(givenNr_);
    buchNrField->setText(QString::number(givenNr_));
}

// True means the window may close and drop the edits: nothing was changed, or the user chose not
// to save. The fields are read first so that unsaved typing is noticed. After Save the answer is
// still false, because ok has then stored and closed by itself, or has kept the dialog open over a
// refused value.
bool ClEditBuchung::mayThrowAway()
{
    readFields();
    if (digestOf(last) == crc && !recordChanged())
        return true;
    raise();
    activateWindow();
    const int answer = askBox(QStringLiteral("Datensatz wurde geändert"), localized("Cancel"), localized("Don't Save"),
                              localized("Save"));
    if (answer == 2)
        return true;
    // A stop by the system that answered for the user: the dialog base keeps
    // the booking as it stands once the window closes.
    if (answer == 3 && !boxesDismissed())
        ok();
    return false;
}

void ClEditBuchung::reject()
{
    if (!dialogIsOpen) {
        ClDialog::reject();
        return;
    }
    // dialogIsOpen is tested a second time because mayThrowAway can show a box, and the dialog may
    // have been closed while that was up.
    if (mayThrowAway() && dialogIsOpen)
        cancel();
}

bool ClEditBuchung::windowShouldClose() { return mayThrowAway() && dialogIsOpen; }

// ---------------------------------------------------------------- walking the list

int openBuchungEditor(BuchTable t, qint64 index, qint64 dispPos, bool isNew, const QString &title, ClBase *list)
{
    // Runs one dialog after another until an exit code ends the walk. The code of the first dialog
    // is returned, so the caller learns what became of the record it asked for and not of those
    // walked to later.
    ClBuchung &s = *ClBuchung::adr4c();
    int firstExit = ClDialog::ExitCancel;
    bool first = true;
    // The old value is put back at the end instead of false, so that a call made while another
    // editor is running leaves that one's mark standing.
    const bool wasOpen = s.editorOpen;
    s.editorOpen = true;
    for (;;) {
        // Asked afresh in each round, because storing may have changed the list. With 5 rows,
        // dispPos 4 has no next row since 5 < 5 is false.
        const qsizetype rows = list ? list->numberOfRows() : 0;
        ClEditBuchung editor(list);
        const int exit = editor.openBuchung(t, index, dispPos, isNew, list && dispPos >= 0 && dispPos + 1 < rows,
                                            first ? title : QString());
        if (first)
            firstExit = exit;
        first = false;
        if (exit == ClDialog::ExitCancel && isNew) {
            // A new record the user did not keep goes for good; its number is free again.
            s.deleteBuchung(editor.editPos(), false, t);
            break;
        }
        if (exit != ClDialog::ExitNext && exit != ClDialog::ExitPrevious)
            break;
        // Next on a new booking creates another one, which has no row yet, hence -1. isNew stays
        // true, so Cancel in that dialog removes the latest entry and keeps those stored before.
        if (exit == ClDialog::ExitNext && isNew) {
            index = newBuchungEntry(t, false);
            if (index < 0)
                break;
            dispPos = -1;
            continue;
        }
        isNew = false;
        if (!list)
            break;
        const qint64 to = exit == ClDialog::ExitNext ? dispPos + 1 : dispPos - 1;
        // Previous from row 0 gives -1 and Next from the last row gives the row count; both end
        // the walk.
        if (to < 0 || to >= list->numberOfRows())
            break;
        // The mark moves along with the walk. The record is then looked up through the list,
        // because a row number is not a position in the store.
        list->unmarkRow(dispPos);
        list->markRow(to, true);
        dispPos = to;
        index = list->recordIndexOfRow(to);
    }
    s.editorOpen = wasOpen;
    // Needed here as well, since after Cancel or the removal of a new entry collectData has not
    // refreshed the display values.
    if (t == BuchTable::Regeln)
        ClRegel::adr4c()->calcDisp(1);
    else
        s.calcDisp(1);
    return firstExit;
}

// Sets the hook through which the document side opens this editor, so it must run before that hook
// is used. There is no list and no row, so no walking to neighbours. The hook answers false for
// ExitCancel, after which a new booking has already been deleted.
void installFakturBookingEditor()
{
    fakturBookingHooks().editBooking = [](qint64 index, bool isNew, const QString &title) {
        return openBuchungEditor(BuchTable::Buchungen, index, -1, isNew, title) != ClDialog::ExitCancel;
    };
}

} // namespace orv
