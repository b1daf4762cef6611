/*
 * Runs a modal editor for one account group, whose data lies in two places: a fixed record and a
 * dictionary. Opening copies the record, takes a digest of it and keeps a deep copy of the
 * dictionary before the fields are filled. OK checks the number, writes both parts back when
 * something changed and may re-sort the table; Cancel restores the dictionary from the copy. The
 * function at the end wraps all this and removes a new group when its editor is cancelled.
 */
#include "bookkeeping/ui/ClEditKontengruppe.h"

#include "bookkeeping/ClProfit.h"
#include "bookkeeping/ProfitListActions.h"
#include "core/boxes/Boxes.h"
#include "core/crypto/Md5.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/Utilities.h"
#include "core/ui/ColorConvert.h"
#include "framework/ui/EditorFields.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace orv {

namespace {

// Covers the bytes of the fixed record only. Changes in the dictionary don't alter it, which is
// why collectData also asks recordChanged.
QByteArray gruppeDigest(const KontengruppeStruct &r) { return md5OfData(QByteArray(r.bytes(), gruppefield::kSize)); }

} // namespace

ClEditKontengruppe::ClEditKontengruppe(QWidget *parent) : ClDialog(QStringLiteral("EditKontengruppe"), parent)
{
    buildFields();
}

ClEditKontengruppe::~ClEditKontengruppe() = default;

void ClEditKontengruppe::buildFields()
{
    setWindowTitle(QStringLiteral("Kontengruppe"));
    auto *form = new QFormLayout;
    bezeichnungField = editorfields::lineField(this, "bezeichnungField");
    form->addRow(QStringLiteral("Bezeichnung:"), bezeichnungField);
    gruppenNrField = editorfields::numberField(this, "gruppenNrField");
    form->addRow(QStringLiteral("Gruppennummer:"), gruppenNrField);
    geldkontengruppeCheck =
        editorfields::checkField(this, "geldkontengruppeCheck", QStringLiteral("Gruppe von Geldkonten"));
    form->addRow(QString(), geldkontengruppeCheck);
    inaktivCheck = editorfields::checkField(this, "inaktivCheck", QStringLiteral("Inaktiv"));
    form->addRow(QString(), inaktivCheck);
    bemerkungField = editorfields::lineField(this, "bemerkungField");
    form->addRow(QStringLiteral("Bemerkung:"), bemerkungField);
    fields()->addLayout(form);
}

// The index is checked before any member is set, so false leaves the editor unbound;
// openKontengruppe turns that into ExitCancel.
bool ClEditKontengruppe::prepare(qint64 index, qint64 dispPos, bool isNew)
{
    ClProfit &s = *ClProfit::adr4c();
    if (index < 0 || index >= s.count())
        return false;
    edit_pos = index;
    last = s.gruppe(index);
    crc = gruppeDigest(last);
    exitButton = ExitOk;
    // Copied before the record is bound and the fields can write to it, so cancel has the
    // untouched state to go back to.
    const Dict copy = deepCopyDictionary(s.gruppeDic(index));
    bindRecord(s.gruppeDic(index), dispPos, isNew, false);
    orgDic = copy;
    const Dict d = aktDic;
    bezeichnungField->setText(dicString(d, QStringLiteral("Name")));
    const Value colour = d.value(QStringLiteral("Color"));
    // The name is shown in the group's own colour, red for example as "color: #ff0000"; without a
    // colour the empty style sheet clears an earlier one.
    bezeichnungField->setStyleSheet(colour.kind() == Value::Kind::Color
                                        ? QStringLiteral("color: %1").arg(toQColor(colour.toColor()).name())
                                        : QString());
    bemerkungField->setText(dicString(d, QStringLiteral("Bemerk")));
    inaktivCheck->setChecked(dicBool(d, QStringLiteral("Inaktiv")));
    gruppenNrField->setText(last.nr() == 0 ? QString() : QString::number(last.nr()));
    geldkontengruppeCheck->setChecked(last.geld() != 0);
    bezeichnungField->setFocus();
    return true;
}

int ClEditKontengruppe::openKontengruppe(qint64 index, qint64 dispPos, bool isNew)
{
    if (!prepare(index, dispPos, isNew))
        return ExitCancel;
    return openDialog(true);
}

// Returns true when the dialog must stay open. Both number checks come before the first write, so
// a refused number leaves record and dictionary as they were.
bool ClEditKontengruppe::collectData()
{
    ClProfit &s = *ClProfit::adr4c();
    bool ok = false;
    // Parsed in 64 bits so that the range check can work: 3000000000 is refused here, where a
    // plain cast to qint32 would wrap it to -1294967296. Negative numbers pass, 0 and empty text
    // don't.
    const qint64 number = gruppenNrField->text().trimmed().toLongLong(&ok);
    if (!ok || number == 0 || number > std::numeric_limits<qint32>::max() ||
        number < std::numeric_limits<qint32>::min()) {
        errorBox(QStringLiteral("||Kontengruppennummer fehlt"));
        return true;
    }
    if (s.indexOfNumber(qint32(number), false, edit_pos) >= 0) {
        errorBox(QStringLiteral("||Kontengruppennummer existiert schon"));
        return true;
    }
    const Dict d = aktDic;
    setDicText(d, QStringLiteral("Name"), bezeichnungField->text(), false);
    setDicText(d, QStringLiteral("Bemerk"), bemerkungField->text(), false);
    setDicBool(d, QStringLiteral("Inaktiv"), inaktivCheck->isChecked());
    last.setNr(qint32(number));
    last.setGeld(geldkontengruppeCheck->isChecked() ? 1 : 0);
    // A deleted group stays deleted unless something changed.
    if (gruppeDigest(last) == crc && !recordChanged())
        return false;
    // Deletion is marked twice, as a flag in the record and as a key in the dictionary, so both
    // are cleared.
    last.setDeleted(false);
    d.remove(reckey::kDeleted);
    KontengruppeStruct &stored = s.gruppe(edit_pos);
    // These three values belong to the row in the table; they are saved first because assigning
    // last would overwrite them with the copies made at opening.
    const qint32 dicIdx = stored.pDicIdx(), disp = stored.disp();
    const bool mark = stored.mark();
    stored = last;
    stored.setPDicIdx(dicIdx);
    stored.setDisp(disp);
    stored.setMark(mark);
    s.setRecordChanged(edit_pos);
    crc = gruppeDigest(stored);
    // A new number or name takes the group to its place in the table the
    // user sorted; a table never sorted keeps the user's order.
    if (dicHas(profitListRoot(), QStringLiteral("SortKey"))) {
        // Taken by value, since stored refers to a row that may hold another group after the sort.
        // The loop then finds the group by its link: if it moved from row 5 to row 2, edit_pos
        // becomes 2.
        const qint32 link = stored.p_link();
        s.sortRecords(s.sortKey());
        for (qint64 i = 0, n = s.count(); i < n; ++i)
            if (s.gruppe(i).p_link() == link)
                edit_pos = i;
    }
    return false;
}

void ClEditKontengruppe::ok()
{
    if (!collectData())
        ClDialog::ok();
}

void ClEditKontengruppe::cancel()
{
    // The fixed record needs no undo, as edits to it stay in last until collectData stores them.
    if (aktDic && orgDic)
        editorfields::restoreInPlace(aktDic, orgDic);
    ClDialog::cancel();
}

int openKontengruppeEditor(qint64 index, qint64 dispPos, bool isNew, QWidget *parent)
{
    ClEditKontengruppe editor(parent);
    const int exit = editor.openKontengruppe(index, dispPos, isNew);
    // A new group already has its row in the table while it is edited, so cancelling has to take
    // that row out again.
    if (exit == ClDialog::ExitCancel && isNew)
        ClProfit::adr4c()->deleteRecord(editor.editPos(), false);
    return exit;
}

} // namespace orv
