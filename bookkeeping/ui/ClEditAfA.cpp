/*
 * Edits one fixed asset in a modal dialog. prepare copies the stored record into `last` and fills
 * the fields, the change handlers keep net price, gross price and VAT text in step, and
 * collectData checks the input and writes `last` back over the stored record. The fixed values
 * travel through `last`, while the texts go straight into the bound dictionary aktDic, so cancel
 * has to put its old content back. The digest crc, taken at opening, helps decide whether there is
 * something to store. openAfaEditor wraps the run and removes a new asset whose dialog was
 * cancelled.
 */
#include "bookkeeping/ui/ClEditAfA.h"

#include "bookkeeping/ClAfa.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ui/ClEditKonto.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5.h"
#include "core/money/AmountText.h"
#include "core/money/VatTable.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/TypedNumberField.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

namespace {

// The digest covers the bytes of the fixed record and nothing of the dictionary, which is why
// collectData asks recordChanged as well.
QByteArray afaDigest(const AfaStruct &a) { return md5OfData(QByteArray(a.bytes(), afafield::kSize)); }

constexpr qint32 kMaxAfaJahre = 20;

} // namespace

ClEditAfA::ClEditAfA(QWidget *parent) : ClDialog(QStringLiteral("EditAfA"), parent) { buildFields(); }

ClEditAfA::~ClEditAfA() = default;

void ClEditAfA::buildFields()
{
    using editorfields::lineField;
    using editorfields::named;
    using editorfields::numberField;
    setWindowTitle(QStringLiteral("Anlage (AfA)"));
    auto *form = new QFormLayout;
    bezeichnungField = lineField(this, "bezeichnungField");
    form->addRow(QStringLiteral("Beschreibung:"), bezeichnungField);
    kaufDate = editorfields::dateField(this, "kaufDate");
    form->addRow(QStringLiteral("Kaufdatum:"), kaufDate);
    auto *amounts = new QHBoxLayout;
    nettoField = typedNumberField(this, "nettoField", TypedNumberKind::TwoDecimals);
    bruttoField = typedNumberField(this, "bruttoField", TypedNumberKind::TwoDecimals);
    mwstPopup = named<QComboBox>(this, "mwstPopup");
    fillVatPopup(mwstPopup);
    mwstTxt = named<QLabel>(this, "mwstTxt");
    waehrungPopup = named<QComboBox>(this, "waehrungPopup");
    amounts->addWidget(new QLabel(QStringLiteral("Netto:"), this));
    amounts->addWidget(nettoField);
    amounts->addWidget(new QLabel(QStringLiteral("Brutto:"), this));
    amounts->addWidget(bruttoField);
    amounts->addWidget(mwstPopup);
    amounts->addWidget(mwstTxt);
    amounts->addWidget(waehrungPopup);
    form->addRow(QStringLiteral("Kaufpreis:"), amounts);
    jahreField = numberField(this, "jahreField");
    form->addRow(QStringLiteral("Abschreibung (Jahre):"), jahreField);
    geldkontoPopup = named<QComboBox>(this, "geldkontoPopup");
    form->addRow(QStringLiteral("Bezahlt von:"), geldkontoPopup);
    auto *geld = new QHBoxLayout;
    nameGeldkontoField = lineField(this, "nameGeldkontoField");
    afaGeldkontoPopup = named<QComboBox>(this, "afaGeldkontoPopup");
    geld->addWidget(nameGeldkontoField, 1);
    geld->addWidget(afaGeldkontoPopup);
    form->addRow(QStringLiteral("Anlagekonto:"), geld);
    auto *gegen = new QHBoxLayout;
    nameGegenkontoField = lineField(this, "nameGegenkontoField");
    afaGegenkontoPopup = named<QComboBox>(this, "afaGegenkontoPopup");
    gegen->addWidget(nameGegenkontoField, 1);
    gegen->addWidget(afaGegenkontoPopup);
    form->addRow(QStringLiteral("Abschreibungskonto:"), gegen);
    remarkField = lineField(this, "remarkField");
    form->addRow(QStringLiteral("Bemerkung:"), remarkField);
    fields()->addLayout(form);
    createButton = editorfields::buttonField(this, "createButton", QStringLiteral("Konten anlegen"));
    fields()->addWidget(createButton);

    // The typed field is the source: a typed gross price is turned into a net price, a typed net
    // price is taken as it stands.
    onTypedChange(bruttoField, [this] { changeBrutto(); });
    onTypedChange(nettoField, [this] { changeNetto(); });
    connect(mwstPopup, &QComboBox::activated, this, [this] { changeMwstsatz(); });
    connect(createButton, &QPushButton::clicked, this, [this] { createKonten(); });
}

bool ClEditAfA::prepare(qint64 index, qint64 dispPos, bool isNew)
{
    ClAfa &s = *ClAfa::adr4c();
    // An index outside the store leaves the dialog untouched, and openAfA then answers ExitCancel.
    if (index < 0 || index >= s.count())
        return false;
    edit_pos = index;
    last = s.afa(index);
    crc = afaDigest(last);
    exitButton = ExitOk;
    // The copy is made before bindRecord and assigned after it, so that orgDic ends up holding the
    // content from before the editing, which cancel restores.
    const Dict copy = deepCopyDictionary(s.afaDic(index));
    bindRecord(s.afaDic(index), dispPos, isNew, false);
    orgDic = copy;
    const Dict d = aktDic;
    bezeichnungField->setText(dicString(d, QStringLiteral("Name")));
    remarkField->setText(dicString(d, QStringLiteral("Remark")));
    kaufDate->setDayNumber(last.kaufdatum());
    fillCurrencyPopup(waehrungPopup, last.euro());
    // Position 0 stands for Euro; collectData reads the currency back by position, not by text.
    waehrungPopup->setCurrentIndex(last.euro() ? 0 : 1);
    // Zero years means "not set" and shows as an empty field, which collectData turns back into 0
    // and refuses.
    jahreField->setText(last.jahre() == 0 ? QString() : QString::number(last.jahre()));
    editorfields::selectByData(mwstPopup, vatIndexOfRate(last.mwst()));
    showAmounts(false);

    // The paying account: the visible live money accounts (a new asset
    // leaves the inactive ones out), the item data the account's index.
    const ClKonto &k = *ClKonto::adr4c();
    geldkontoPopup->clear();
    for (qint64 i = 0, n = k.count(); i < n; ++i) {
        const KontoStruct &konto = k.konto(i);
        if (konto.deleted() || !konto.geldkto() || !k.isKontoVisible(konto, isNew))
            continue;
        geldkontoPopup->addItem(k.kontoLabelForIdx(i), i);
        if (konto.ktoLink() == last.vongeldkontoLink())
            geldkontoPopup->setCurrentIndex(geldkontoPopup->count() - 1);
    }
    sortChoices(geldkontoPopup);
    nameGeldkontoField->setText(dicString(d, QStringLiteral("GeldName")));
    nameGegenkontoField->setText(dicString(d, QStringLiteral("GegenName")));
    afaGeldkontoPopup->setCurrentIndex(kontoGroupPopup(afaGeldkontoPopup, true, last.geldgruppeLink()));
    afaGegenkontoPopup->setCurrentIndex(kontoGroupPopup(afaGegenkontoPopup, false, last.gegengruppeLink()));
    // A non-zero angelegt means the accounts exist already; createKonten tests it again on the
    // stored record.
    createButton->setEnabled(last.angelegt() == 0);
    bezeichnungField->setFocus();
    return true;
}

int ClEditAfA::openAfA(qint64 index, qint64 dispPos, bool isNew)
{
    if (!prepare(index, dispPos, isNew))
        return ExitCancel;
    return openDialog(true);
}

// The net price is the stored value; gross and VAT text are worked out from it. Net 100.00 at 19
// percent shows gross 119.00 and VAT 19.00. With grossTyped the gross field is left alone, because
// going to net and back can shift it: with rounding to cents, gross 0.03 gives net 0.03, which
// would come back as 0.04.
void ClEditAfA::showAmounts(bool grossTyped)
{
    const Amount gross = grossFromNet(last.nettopreis(), last.mwst());
    setFieldAmount(nettoField, last.nettopreis());
    if (!grossTyped)
        setFieldAmount(bruttoField, gross);
    mwstTxt->setText(amountText(gross - last.nettopreis(), QString(), true));
}

void ClEditAfA::changeBrutto()
{
    last.setNettopreis(netFromGross(fieldAmount(bruttoField), last.mwst()));
    showAmounts(true);
}

void ClEditAfA::changeNetto()
{
    last.setNettopreis(fieldAmount(nettoField));
    showAmounts(false);
}

// A new rate keeps the net price and moves the gross: net 100.00 goes from 119.00 at 19 percent to
// 107.00 at 7 percent. The item data is a slot of the VAT table, hence the translation to a rate.
void ClEditAfA::changeMwstsatz()
{
    if (mwstPopup->currentIndex() >= 0)
        last.setMwst(qint16(vatRateOfSlot(mwstPopup->currentData().toLongLong())));
    showAmounts(false);
}

// Returns 1 after telling the first missing value, 0 when the asset is stored or unchanged. The
// texts are already in the dictionary when a check refuses; a later cancel takes them out again.
int ClEditAfA::collectData()
{
    const Dict d = aktDic;
    setDicText(d, QStringLiteral("Name"), bezeichnungField->text(), true);
    setDicText(d, QStringLiteral("Remark"), remarkField->text(), true);
    last.setNettopreis(fieldAmount(nettoField));
    bool ok = false;
    const qint64 jahre = jahreField->text().trimmed().toLongLong(&ok);
    // Text that is no whole number becomes 0 and is refused below. Numbers are clamped without a
    // message: -3 becomes 0, 35 becomes 20.
    last.setJahre(ok ? qint32(qBound(qint64(0), jahre, qint64(kMaxAfaJahre))) : 0);
    last.setKaufdatum(kaufDate->dayNumber());
    const char *missing = dicString(d, QStringLiteral("Name")).isEmpty() ? "|Beschreibung fehlt"
                          : last.nettopreis() == 0                       ? "|Kaufpreis fehlt"
                          : last.kaufdatum() == 0                        ? "|Kaufdatum fehlt"
                          : last.jahre() == 0                            ? "|Abschreibungszeitraum fehlt"
                                                                         : nullptr;
    if (missing) {
        errorBox(QString::fromUtf8(missing));
        return 1;
    }
    // An account name left blank takes the description, which the check above has found to be
    // non-empty, so neither account goes without a name.
    for (const auto &[field, key] :
         {std::pair{nameGeldkontoField, "GeldName"}, std::pair{nameGegenkontoField, "GegenName"}}) {
        const QString name = field->text().simplified();
        setDicStr(d, QString::fromLatin1(key), name.isEmpty() ? dicString(d, QStringLiteral("Name")) : name);
    }
    last.setEuro(waehrungPopup->currentIndex() == 0);
    const ClKonto &k = *ClKonto::adr4c();
    // Without a selection in the pop-up, the paying account from opening stays in `last`.
    if (const qint64 konto = geldkontoPopup->currentIndex() >= 0 ? geldkontoPopup->currentData().toLongLong() : -1;
        konto >= 0 && konto < k.count())
        last.setVongeldkontoLink(k.konto(konto).ktoLink());
    last.setGeldgruppeLink(kontoGroupPopupLink(afaGeldkontoPopup));
    last.setGegengruppeLink(kontoGroupPopupLink(afaGegenkontoPopup));
    // A record still flagged deleted is stored even when untouched, because the lines below clear
    // that flag.
    if (!last.deleted() && afaDigest(last) == crc && !recordChanged())
        return 0;
    last.setDeleted(false);
    d.remove(reckey::kDeleted);
    ClAfa &s = *ClAfa::adr4c();
    AfaStruct &stored = s.afa(edit_pos);
    // `last` dates from opening. Dictionary index, display position and mark are therefore carried
    // over from the stored record, or old values would replace the current ones.
    const qint32 dicIdx = stored.aDicIdx(), disp = stored.disp();
    const bool mark = stored.mark();
    stored = last;
    stored.setADicIdx(dicIdx);
    stored.setDisp(disp);
    stored.setMark(mark);
    s.setRecordChanged(edit_pos);
    crc = afaDigest(stored);
    return 0;
}

void ClEditAfA::ok()
{
    if (collectData() == 0)
        ClDialog::ok();
}

// The asset is stored first because createAfaKonten works on the stored record by its position,
// not on `last`. If the accounts exist already, it is not called again. After a failure the box is
// shown and the dialog still closes as with OK, the asset being stored by then.
void ClEditAfA::createKonten()
{
    if (collectData() != 0)
        return;
    if (ClAfa::adr4c()->afa(edit_pos).angelegt() == 0 && createAfaKonten(edit_pos) < 0)
        errorBox(QStringLiteral("|Die Konten der Anlage konnten nicht angelegt werden."));
    ClDialog::ok();
}

void ClEditAfA::cancel()
{
    // The old content goes back into the same dictionary object that was bound. `last` needs no
    // undoing, since it is a copy.
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
    ClDialog::cancel();
}

// A new asset is in the store before its editor opens, so a cancelled one has to be deleted by its
// position. Cancel on an existing asset leaves the record in place.
int openAfaEditor(qint64 index, qint64 dispPos, bool isNew, QWidget *parent)
{
    ClEditAfA editor(parent);
    const int exit = editor.openAfA(index, dispPos, isNew);
    if (exit == ClDialog::ExitCancel && isNew)
        ClAfa::adr4c()->deleteRecord(editor.editPos(), false);
    return exit;
}

} // namespace orv
