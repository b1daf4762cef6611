/*
 * Asks before an edit changes the sum of an issued document, and undoes the edit if refused. The
 * constructor copies the record and dictionary, the edit runs while the guard lives, and the
 * destructor compares sums, which must be recalculated by then.
 */
#include "documents/ui/IssuedTotalsGuard.h"

#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/record/Utilities.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "framework/ui/EditorFields.h"

namespace orv {

namespace {
int guardDepth = 0;
} // namespace

bool isFakturIssued(const FaktStruct &f, const Dict &faktDic)
{
    return f.flag(kGedruckt) || f.flag(kEMail) || f.flag(kGefaxt) || f.flag(kGebucht) || f.flag(kBankx) ||
           FakturDicView(faktDic).xRechWritten();
}

IssuedTotalsGuard::IssuedTotalsGuard(ClFaktur &store, const Dict &faktDic, std::function<void()> redraw)
    : store_(store), faktDic_(faktDic), redraw_(std::move(redraw))
{
    // Only the outermost guard takes copies and asks; a nested one just counts, so one action
    // raises one question.
    if (++guardDepth > 1)
        return;
    const qint64 i = index();
    if (i < 0 || !isFakturIssued(store_.fakt(i), faktDic_))
        return;
    issued_ = true;
    record_ = store_.fakt(i);
    before_ = deepCopyDictionary(faktDic_);
}

// Searched by identity each time, since the document's position may change while the guard lives.
qint64 IssuedTotalsGuard::index() const
{
    for (qint64 i = 0; i < store_.count(); ++i)
        if (store_.faktDic(i).same(faktDic_))
            return i;
    return -1;
}

IssuedTotalsGuard::~IssuedTotalsGuard()
{
    --guardDepth;
    const qint64 i = issued_ ? index() : -1;
    if (i < 0)
        return;
    const FaktStruct &now = store_.fakt(i);
    if (now.fSum_netto() == record_.fSum_netto() && now.fSum_brutto() == record_.fSum_brutto())
        return;
    const bool net = record_.flag(kNetto);
    // A change in either sum raises the question, but it quotes the net sum for a net document and
    // the gross sum otherwise.
    const Amount was = net ? record_.fSum_netto() : record_.fSum_brutto();
    const Amount becomes = net ? now.fSum_netto() : now.fSum_brutto();
    const int answer = askBox(QStringLiteral("Das Formular ist schon ausgegeben (gedruckt, verschickt, als "
                                             "E-Rechnung geschrieben oder gebucht).|Die Änderung ändert seine "
                                             "Summe von %1 auf %2.||Trotzdem ändern?")
                                  .arg(amountText(was, QString(), true), amountText(becomes, QString(), true)),
                              QStringLiteral("Abbrechen"), QString(), QStringLiteral("Ändern"));
    // The empty middle button is not counted, so "Ändern" is 2.
    if (answer == 2)
        return;
    // Back as it was; the list's own fields of the record stay as they are.
    FaktStruct restored = record_;
    restored.setDisp(store_.fakt(i).disp());
    restored.setBit(store_.fakt(i).bit());
    store_.fakt(i) = restored;
    // Restored in place, because the store and the window hold this same dictionary.
    editorfields::restoreInPlace(faktDic_, before_);
    store_.markFakturChanged(faktDic_);
    if (redraw_)
        redraw_();
}

} // namespace orv
