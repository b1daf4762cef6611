/*
 * Edits one account in a modal dialog and writes it back to the account store. prepare copies the
 * fixed record into last, binds the account's dictionary and fills the fields from the two;
 * collectData checks the number, moves the fields into last and straight into the bound
 * dictionary, then stores last over the table's record. So the record changes only when
 * collectData succeeds, while the dictionary has to be put back from orgDic on Cancel. prepare
 * must have succeeded before collectData runs, since it sets edit_pos, crc and the dictionaries.
 */
#include "bookkeeping/ui/ClEditKonto.h"

#include "bookkeeping/ClBuchung.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/ClProfit.h"
#include "bookkeeping/Konten.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/text/DarkModeText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/ColorConvert.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorFields.h"
#include "output/RichTextDocument.h"
#include "framework/ui/TypedNumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {

// Hashes the first kontofield::kSize bytes of the record. prepare keeps the result in crc and
// collectData compares a fresh one with it, so no field needs a comparison of its own.
QByteArray kontoDigest(const KontoStruct &k) { return md5OfData(QByteArray(k.bytes(), kontofield::kSize)); }

QLabel *kontoEditLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

// Position and group index differ as soon as a group is skipped: with group 0 deleted and groups 1
// and 2 of the right kind, the entries sit at positions 0 and 1 and carry the data 1 and 2. Go
// back to the group through the data, not the position.
int kontoGroupPopup(QComboBox *popup, bool geldKind, qint32 groupLink)
{
    popup->clear();
    const ClProfit &gruppen = *ClProfit::adr4c();
    int selected = 0;
    for (qint64 i = 0, n = gruppen.count(); i < n; ++i) {
        const KontengruppeStruct &grp = gruppen.gruppe(i);
        if (grp.deleted() || (grp.geld() != 0) != geldKind)
            continue;
        // Before addItem, count() is the position this entry is about to take. A Link of 0 means
        // no group and must not match anything.
        if (grp.p_link() == groupLink && groupLink != 0)
            selected = popup->count();
        popup->addItem(fmt("%02ld %@", qint64(grp.nr()), dicString(gruppen.gruppeDic(i), QStringLiteral("Name"))), i);
    }
    return selected;
}

qint32 kontoGroupPopupLink(const QComboBox *popup)
{
    const ClProfit &gruppen = *ClProfit::adr4c();
    // Without a current entry the index is -1. The range test below drops that as well as an index
    // past the end of the present table, and both give Link 0.
    const qint64 group = popup->currentIndex() >= 0 ? popup->currentData().toLongLong() : -1;
    return group >= 0 && group < gruppen.count() ? gruppen.gruppe(group).p_link() : 0;
}

ClEditKonto::ClEditKonto(QWidget *parent) : ClDialog(QStringLiteral("EditKonto"), parent) { buildFields(); }

ClEditKonto::~ClEditKonto() = default;

// Runs once, from the constructor, and creates the fields of both account kinds. The VAT pop-up
// gets its entries here; the group and currency pop-ups depend on the account and are filled in
// prepare.
void ClEditKonto::buildFields()
{
    using editorfields::checkField;
    using editorfields::lineField;
    using editorfields::named;
    using editorfields::numberField;
    auto *form = new QFormLayout;
    bezeichnungField = lineField(this, "bezeichnungField");
    form->addRow(QStringLiteral("Bezeichnung:"), bezeichnungField);
    abkuerzungField = lineField(this, "abkuerzungField");
    form->addRow(QStringLiteral("Abkürzung:"), abkuerzungField);
    auto *numberRow = new QHBoxLayout;
    kontoNrField = numberField(this, "kontoNrField");
    gruppePopup = named<QComboBox>(this, "gruppePopup");
    numberRow->addWidget(kontoNrField);
    numberRow->addWidget(new QLabel(QStringLiteral("Gruppe:"), this));
    numberRow->addWidget(gruppePopup, 1);
    form->addRow(QStringLiteral("Kontonummer:"), numberRow);

    auto *moneyRow = new QHBoxLayout;
    anfangsstandTxt = kontoEditLabel(this, "anfangsstandTxt", QStringLiteral("Anfangsstand:"));
    anfangsstandField = typedNumberField(this, "anfangsstandField", TypedNumberKind::TwoDecimals);
    anfangsstandTxt->setBuddy(anfangsstandField);
    waehrungPopup = named<QComboBox>(this, "waehrungPopup");
    privatkontoCheck = checkField(this, "privatkontoCheck", QStringLiteral("Privates Geldkonto"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{anfangsstandTxt, anfangsstandField, waehrungPopup, privatkontoCheck})
        moneyRow->addWidget(w);
    form->addRow(QString(), moneyRow);

    auto *counterRow = new QHBoxLayout;
    privatanteilTxt = kontoEditLabel(this, "privatanteilTxt", QStringLiteral("Privatanteil %:"));
    privatanteilField = typedNumberField(this, "privatanteilField", TypedNumberKind::Percent);
    mwstTxt = kontoEditLabel(this, "mwstTxt", QStringLiteral("MwSt:"));
    mwstPopup = named<QComboBox>(this, "mwstPopup");
    fillVatPopup(mwstPopup);
    einnahmekontoCheck = checkField(this, "einnahmekontoCheck", QStringLiteral("Einnahmekonto"));
    for (QWidget *w :
         std::initializer_list<QWidget *>{privatanteilTxt, privatanteilField, mwstTxt, mwstPopup, einnahmekontoCheck})
        counterRow->addWidget(w);
    form->addRow(QString(), counterRow);

    auto *flags = new QHBoxLayout;
    hideCheck = checkField(this, "hideCheck", QStringLiteral("Verstecken"));
    inaktivCheck = checkField(this, "inaktivCheck", QStringLiteral("Inaktiv"));
    flags->addWidget(hideCheck);
    flags->addWidget(inaktivCheck);
    form->addRow(QString(), flags);
    fields()->addLayout(form);

    depotBox = named<QGroupBox>(this, "depotBox");
    depotBox->setTitle(QStringLiteral("Wertpapiere"));
    auto *depot = new QHBoxLayout(depotBox);
    wknField = lineField(this, "wknField");
    fondAnteileField = typedNumberField(this, "fondAnteileField", TypedNumberKind::AsTyped);
    depot->addWidget(new QLabel(QStringLiteral("WKN:"), this));
    depot->addWidget(wknField);
    depot->addWidget(new QLabel(QStringLiteral("Anteile:"), this));
    depot->addWidget(fondAnteileField);
    fields()->addWidget(depotBox);

    auto *remark = new QFormLayout;
    bemerkungField = lineField(this, "bemerkungField");
    remark->addRow(QStringLiteral("Bemerkung:"), bemerkungField);
    fields()->addLayout(remark);
    textView = new ClMyTextView(this);
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumHeight(80);
    fields()->addWidget(textView);
}

bool ClEditKonto::prepare(qint64 index, qint64 dispPos, bool isNew, bool geldKind)
{
    ClKonto &s = *ClKonto::adr4c();
    // Tested before any member is set, so a failed call leaves the dialog as it was.
    if (index < 0 || index >= s.count())
        return false;
    edit_pos = index;
    geld_ = geldKind;
    last = s.konto(index);
    crc = kontoDigest(last);
    exitButton = ExitOk;
    // The copy is made before bindRecord and put into orgDic after it, so Cancel goes back to the
    // dictionary as it stood before the dialog took hold of it.
    const Dict copy = deepCopyDictionary(s.kontoDic(index));
    bindRecord(s.kontoDic(index), dispPos, isNew, false);
    orgDic = copy;
    const Dict d = aktDic;
    const bool solo = last.ktoLink() == kMwstSoloLink;

    setWindowTitle(geldKind ? QStringLiteral("Geldkonto-Einstellungen") : QStringLiteral("Gegenkonto-Einstellungen"));
    bezeichnungField->setText(dicString(d, QStringLiteral("Name")));
    abkuerzungField->setText(dicString(d, QStringLiteral("Abk")));
    const Value colour = d.value(QStringLiteral("Color"));
    const QString style = colour.kind() == Value::Kind::Color
                              ? QStringLiteral("color: %1").arg(toQColor(colour.toColor()).name())
                              : QString();
    bezeichnungField->setStyleSheet(style);
    abkuerzungField->setStyleSheet(style);
    hideCheck->setChecked(last.hide());
    inaktivCheck->setChecked(dicBool(d, QStringLiteral("Inaktiv")));
    wknField->setText(dicString(d, QStringLiteral("WKN")));
    // A missing key shows as an empty field, not as a zero.
    fondAnteileField->setText(dicHas(d, QStringLiteral("FondAnteile"))
                                  ? decimalText(dicDouble(d, QStringLiteral("FondAnteile")))
                                  : QString());
    // The number 0 stands for none and shows as empty text; collectData refuses both.
    kontoNrField->setText(last.datev_nr() == 0 ? QString() : QString::number(last.datev_nr()));
    gruppePopup->setCurrentIndex(kontoGroupPopup(gruppePopup, geldKind, last.gruppeLink()));
    bemerkungField->setText(dicString(d, QStringLiteral("Bemerk")));
    fillTextDocument(*textView->document(), darkModeText(dicAttrString(d, QStringLiteral("Info"))));
    // Filling can leave the document marked as modified. Without this reset collectData could take
    // the stored text for one the user edited.
    textView->document()->setModified(false);
    setFieldAmount(anfangsstandField, dicLong(d, QStringLiteral("Anfang")));
    fillCurrencyPopup(waehrungPopup, last.anfEuro());
    // Entry 0 stands for a set anfEuro flag; collectData makes the same test on the way back.
    waehrungPopup->setCurrentIndex(last.anfEuro() ? 0 : 1);
    privatkontoCheck->setChecked(last.privatGeld());
    // priv_proz counts hundredths of a percent: 2550 is 25.5 percent, 10000 the whole amount.
    privatanteilField->setText(editorfields::hundredthsText(last.priv_proz()));
    editorfields::selectByData(mwstPopup, last.umst_satz());
    einnahmekontoCheck->setChecked(last.einnahme());

    // The fields of the other kind are only hidden. They are filled all the same, because
    // collectData reads both sets whatever the kind, and a value not loaded here would be lost on
    // OK.
    for (QWidget *w :
         std::initializer_list<QWidget *>{anfangsstandTxt, anfangsstandField, waehrungPopup, privatkontoCheck})
        w->setVisible(geldKind);
    for (QWidget *w :
         std::initializer_list<QWidget *>{privatanteilTxt, privatanteilField, mwstTxt, mwstPopup, einnahmekontoCheck})
        w->setVisible(!geldKind);
    // The VAT-only account keeps its name, group, rate and kind.
    for (QWidget *w : std::initializer_list<QWidget *>{bezeichnungField, abkuerzungField, gruppePopup,
                                                       privatanteilField, mwstPopup, einnahmekontoCheck})
        w->setEnabled(!solo);
    bezeichnungField->setFocus();
    return true;
}

int ClEditKonto::openKonto(qint64 index, qint64 dispPos, bool isNew, bool geldKind)
{
    if (!prepare(index, dispPos, isNew, geldKind))
        return ExitCancel;
    return openDialog(true);
}

// Within a call nothing is changed until the number is accepted, so a refusal leaves last and the
// dictionary alone. False means the dialog may close, whether or not anything had to be saved.
bool ClEditKonto::collectData()
{
    ClKonto &s = *ClKonto::adr4c();
    bool ok = false;
    const qint64 number = kontoNrField->text().trimmed().toLongLong(&ok);
    // The number is parsed with 64 bits but stored with 32: 3000000000 parses well and is refused
    // here, where the cast below would have turned it into another number. Empty text already
    // fails the parse.
    if (!ok || number == 0 || number > std::numeric_limits<qint32>::max() ||
        number < std::numeric_limits<qint32>::min()) {
        errorBox(QStringLiteral("||Kontonummer fehlt"));
        return true;
    }
    // edit_pos goes along so that the account does not collide with its own unchanged number.
    if (s.indexOfNumber(qint32(number), false, edit_pos) >= 0) {
        errorBox(QStringLiteral("||Kontonummer existiert schon"));
        return true;
    }
    last.setDatev_nr(qint32(number));
    const Dict d = aktDic;
    if (last.ktoLink() == kMwstSoloLink) {
        // Slot 0 and no group are forced, whatever the record held. From the dialog this account
        // takes only its number and the two flags below.
        last.setUmst_satz(0);
        last.setGruppeLink(0);
    } else {
        setDicText(d, QStringLiteral("Name"), bezeichnungField->text(), true);
        setDicText(d, QStringLiteral("Abk"), abkuerzungField->text(), true);
        setDicText(d, QStringLiteral("Bemerk"), bemerkungField->text(), true);
        last.setGruppeLink(kontoGroupPopupLink(gruppePopup));
        setDicLong(d, QStringLiteral("Anfang"), fieldAmount(anfangsstandField));
        last.setFlag(kKontoAnfEuro, waehrungPopup->currentIndex() == 0);
        // Held between 0 and 100 percent: 12000 hundredths become 10000, a negative share becomes
        // 0. This also keeps the value within qint16.
        last.setPriv_proz(
            qint16(qBound(qint64(0), editorfields::hundredthsOf(privatanteilField->text()), qint64(10000))));
        // Without a chosen entry last keeps the rate it was loaded with.
        if (mwstPopup->currentIndex() >= 0)
            last.setUmst_satz(quint16(mwstPopup->currentData().toLongLong()));
        last.setFlag(kKontoPrivatGeld, privatkontoCheck->isChecked());
        last.setFlag(kKontoEinnahme, einnahmekontoCheck->isChecked());
        setDicStr(d, QStringLiteral("WKN"), wknField->text().trimmed());
        setDicDouble(d, QStringLiteral("FondAnteile"), parseDecimal(fondAnteileField->text()));
        // Only a text the user changed is taken back: the round trip could
        // reshape the stored runs without any edit.
        if (textView->document()->isModified()) {
            const AttrString info = attrStringOfDocument(*textView->document());
            if (info.text.isEmpty())
                d.remove(QStringLiteral("Info"));
            else
                setDicObject(d, QStringLiteral("Info"), Value(info));
        }
    }
    last.setFlag(kKontoHide, hideCheck->isChecked());
    setDicBool(d, QStringLiteral("Inaktiv"), inaktivCheck->isChecked());
    // All four must hold to skip the save: no deleted mark in the dictionary, none in the record,
    // the same digest as at loading, and no other change. A deleted account therefore goes on to
    // the save even when no field was edited.
    if (!dicBool(d, reckey::kDeleted) && !last.deleted() && kontoDigest(last) == crc && !recordChanged())
        return false;
    // Saving a deleted account brings it back.
    last.setDeleted(false);
    d.remove(reckey::kDeleted);
    KontoStruct &stored = s.konto(edit_pos);
    // Read from the table now, because the values in last date from the opening of the dialog.
    // Storing those would undo a new position or mark set since then, or tie the record to the
    // wrong dictionary entry.
    const qint32 dicIdx = stored.kDicIdx(), disp = stored.disp();
    const bool mark = stored.mark();
    stored = last;
    stored.setKDicIdx(dicIdx);
    stored.setDisp(disp);
    stored.setMark(mark);
    s.setRecordChanged(edit_pos);
    crc = kontoDigest(stored);
    // Comes after the record is in place, so that the recalculation works with the new values.
    recalcKonten(true);
    return false;
}

void ClEditKonto::ok()
{
    if (!collectData())
        ClDialog::ok();
}

void ClEditKonto::cancel()
{
    // collectData writes into the bound dictionary itself, so the old content goes back into that
    // same object. The record needs no such step, as edits stay in last until they are stored.
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
    ClDialog::cancel();
}

int openKontoEditor(qint64 index, qint64 dispPos, bool isNew, bool geldKind, QWidget *parent)
{
    ClEditKonto editor(parent);
    const int exit = editor.openKonto(index, dispPos, isNew, geldKind);
    // The editor's modal run is over by now, so nothing edits the record any more when it is
    // removed.
    if (exit == ClDialog::ExitCancel && isNew)
        ClKonto::adr4c()->deleteRecord(editor.editPos(), false);
    return exit;
}

} // namespace orv
