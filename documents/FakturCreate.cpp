// Creating a document, taking a contact into it, copying it and deleting it.

#include "articles/ArtikelStore.h"
#include "contacts/PersonView.h"
#include "contacts/ZahlartView.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/record/SyncMarks.h"
#include "core/record/Utilities.h"
#include "core/recordfile/StoreDesc.h"
#include "core/text/Format.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturDicView.h"
#include "documents/FakturKinds.h"
#include "documents/FormArtklDic.h"
#include "framework/GroupFunctions.h"

#include <cstring>

namespace orv {

namespace {
using reckey::kLink;
const QString &kLines = line::kLines;

// The seven tax slots are filled up front, so a slot from 0 to 6 can be addressed in a new
// document. Each pass makes its own dictionary, because a Dict is a shared handle and one appended
// seven times would be the same slot seven times.
Dict newFaktDic()
{
    const Dict d = Dict::make();
    dicArray(d, kLines);
    const Array mwst = dicArray(d, faktkey::kMwstArray);
    for (int slot = 0; slot < 7; ++slot)
        mwst.append(Value(Dict::make()));
    return d;
}

qint64 linkOfEntry(const Array &list, qsizetype i) { return dicLong(list.at(i).toDict(), kLink); }

// Lines the stock marks as not deliverable.
bool undeliverable(const Dict &line) { return dicBool(line, line::kNichtDa); }
} // namespace

// Appends a document and returns its index, or -1 when memory or a Link is lacking. A document
// lives in two places, a fixed record in the store table and a dictionary in the document array,
// tied together by the record's dictionary index. A template fills the fixed record, and its
// dictionary is copied just when templDic is given too.
qint64 ClFaktur::newFaktur(const FaktStruct *templ, const Dict &templDic, bool newLink)
{
    // The template may lie in the very array that grows.
    const std::optional<FaktStruct> model = templ ? std::optional<FaktStruct>(*templ) : std::nullopt;
    StoreDesc &w = storeTable()[kSlotFaktur];
    // Growing comes before the count changes, so a failure leaves the store as it was. The record
    // reference below is taken after it, since growing can move the records.
    if (growStore(&w, 1) < 0) {
        errorBox(QStringLiteral("Für einen neuen Beleg ist nicht genug Speicher frei."));
        return -1;
    }
    const qint64 index = w.count;
    w.count = index + 1;
    FaktStruct &r = fakt(index);
    Dict d = newFaktDic();
    if (model) {
        // The new record keeps its own display slot and is not marked.
        const qint32 disp = r.disp();
        r = *model;
        r.setDisp(disp);
        r.setMark(false);
        if (templDic) {
            // The copy must be deep: a shared dictionary would let edits to the new document's
            // lines reach the template.
            d = deepCopyDictionary(templDic);
            clearSyncData(d);
        }
    } else {
        r.setFlag(kEuro, firmIsEuro());
        r.setFlag(kNetto, prefBool(QStringLiteral("DefaultNetto"), false));
        r.setFlag(kGewicht, prefBool(QStringLiteral("DefaultGewicht"), false));
        // The flag is the opposite of the preference: with "DefaultChilds" missing, the preference
        // reads false and the flag is set.
        r.setFlag(kNoChilds, !prefBool(QStringLiteral("DefaultChilds"), false));
        if (!serialLetterActive)
            r.setFStatus(qint16(prefLong(QStringLiteral("StartStatus"), 0)));
    }
    const Array docs = data();
    // The count is read before the append and so equals the position the dictionary gets: with 12
    // documents present, the new one lands at 12.
    r.setFDicIdx(qint32(docs.count()));
    docs.append(Value(d));
    clearLinkIndex();
    d.remove(QStringLiteral("OpenDialog"));
    setDicLong(d, faktkey::kStructIdx, index);
    // Without a new Link the copy keeps the template's Link, numbers and dates and is not marked
    // changed; the caller has to see to these.
    if (!newLink)
        return index;

    const qint64 link = calc_next_f_link();
    if (link < 0) {
        // Takes both the record and the dictionary out again, so that a failed call leaves no
        // document without a Link of its own.
        removeFaktur(index);
        return -1;
    }
    r.setF_link(qint32(link));
    if (g.protocol)
        protocolLog("New Faktur 0x%lX", qint64(quint32(link)));
    // Numbers belong to the template alone, and the year kept with the document number has to go
    // with them.
    r.setFRech_nr(0);
    r.setFFakt_nr(0);
    d.remove(faktkey::kFaktNrJahr);
    setDicLong(d, kLink, link);
    d.remove(QStringLiteral("IcalId"));
    FakturDicView(d).setMitarbeiter(dicLong(secData, QStringLiteral("MitarbeiterLink")));
    // A value of 0 or less becomes -1, the mark for "no address chosen".
    for (const char *key : {"FaktRechAdrLink", "FaktLieferIdx"})
        if (dicLong(d, QString::fromLatin1(key)) < 1)
            d.insert(QString::fromLatin1(key), Value(qint64(-1)));
    setDicDate(d, QStringLiteral("CreateTime"), nowDate());
    if (!templDic) {
        const Array formats = dicArray(baseDic(), QStringLiteral("FormularFormatArray"));
        if (formats.count() > 0)
            FakturDicView(d).setFormatLink(linkOfEntry(formats, 0));
    }
    markFakturChanged(d);
    if (prefBool(QStringLiteral("PramselModul"), false))
        setDicDate(d, faktkey::kFertigBisDate, nowDate());
    return index;
}

// Puts the article named in the preferences into a document as its first content. Letters get
// none, and an empty preference or an unknown article number leaves the document unchanged.
void ClFaktur::insertStartArticle(qint64 index)
{
    if (index < 0 || index >= count() || fakt(index).fStatus() == kBrief)
        return;
    const QString number = prefObject(QStringLiteral("StartArtklNr"), Value()).toString();
    if (number.isEmpty())
        return;
    if (const Dict article = findArtklByNr(number, false))
        insertArticle(index, article, {});
}

// Takes a contact's data into the document, replacing what an earlier contact left. A negative
// kind lets the preferences and the contact's groups choose the document kind; a kind of 0 or more
// is used as given. With keepDiscount the document's discount stays untouched.
void ClFaktur::fillFakturFromPerson(qint64 index, const Dict &person, int kind, bool keepDiscount)
{
    if (index < 0 || index >= count() || !person)
        return;
    FaktStruct &r = fakt(index);
    const Dict d = faktDic(index);
    const Array addresses = dicObject(person, perskey::kAdrArray).toArray();
    r.setFPersLink(qint32(dicLong(person, kLink)));
    FakturDicView(d).setRechAdrLink(linkOfEntry(addresses, 0));
    FakturDicView(d).setLieferIdx(linkOfEntry(addresses, 1));
    setDicStr(d, faktkey::kName, faktcontacts::getPersName1(person, 0));
    setDicStr(d, faktkey::kKundenNr, PersonView(person).nr());
    if (!keepDiscount) {
        const qint64 rabatt = PersonView(person).rabattProz();
        // The contact's discount is held in hundredths of a percent: 250 is stored in the document
        // as 2.5.
        FakturDicView(d).setRabProz(double(rabatt) / 100.0);
        if (rabatt != 0)
            r.setFlag(kRabatt, true);
    }
    r.setFZahlartLink(qint32(PersonView(person).zahlartLink()));
    const qint64 formatLink = PersonView(person).formatLink();
    if (!serialLetterActive && formatLink > 0)
        FakturDicView(d).setFormatLink(formatLink);
    const qint64 textLink = PersonView(person).zusatztextLink();
    if (textLink > 0) {
        for (const Value &v : dicArray(baseDic(), QStringLiteral("ZusatztextArray")).items())
            if (dicLong(v.toDict(), kLink) == textLink)
                d.insert(faktkey::kZusatzText, v.toDict().value(QStringLiteral("ZusatztextText")));
    }
    // The lookup falls back to the first payment method not deleted, so the two flags below can
    // come from a method other than the one the contact names.
    const ZahlartView zahlart(faktcontacts::getZahlartForLink(r.fZahlartLink()));
    r.setFlag(kSkonto, zahlart.skontoProz() != 0);
    r.setFlag(kNetto, zahlart.netto() || PersonView(person).noMwst());
    setDicStr(d, faktkey::kIhrZeichen, faktcontacts::getPersIhrZeichen(person, 0));
    setDicStr(d, faktkey::kUnsZeichen, prefObject(QStringLiteral("UnserZeichen"), Value()).toString());
    const Value groups = person.value(perskey::kGroupIdxSet);
    if (groups.isNull())
        d.remove(QStringLiteral("GroupIdxSet"));
    else
        d.insert(QStringLiteral("GroupIdxSet"), groups);
    d.remove(QStringLiteral("GroupSortWords"));
    // This stands after the contact's own format was set, so for payment method 2 the third print
    // format wins over it.
    if (prefBool(QStringLiteral("VostekModul"), false) && r.fZahlartLink() == 2) {
        const Array formats = dicArray(baseDic(), QStringLiteral("FormularFormatArray"));
        if (formats.count() > 2)
            FakturDicView(d).setFormatLink(linkOfEntry(formats, 2));
    }
    // The kind stays as it is during a serial letter or once kArtChanged is set. The supplier
    // rules below obey the same condition.
    const bool kindFree = !serialLetterActive && !r.flag2(kArtChanged);
    if (kindFree)
        r.setFStatus(qint16(kind >= 0 ? kind : prefLong(QStringLiteral("StartStatus"), 0)));
    const bool pureSupplier =
        isGroupMember(person, faktcontacts::kGroupLieferant) && !isGroupMember(person, faktcontacts::kGroupKunde);
    // Replaces the start kind set just above: with kind -1, a contact in the supplier group but
    // not in the customer group gets an order. One in both groups counts as a customer.
    if (kind < 0 && pureSupplier && kindFree)
        r.setFStatus(kBestellung);
    // Passing 0 in the other cases lifts a filter that an earlier supplier left behind.
    if (articles.setSupplierFilter)
        articles.setSupplierFilter(kind < 0 && pureSupplier && kindFree ? dicLong(person, kLink) : 0);
    markFakturChanged(d);
    // The result is not used: a blocked contact brings up the message, yet the document is filled.
    warnPersonStatus(person);
}

// Copies a document under a new Link and strips what happened to the source, such as dates,
// booking, printing and payments. Returns the copy's index, or -1 on a bad index, a cancelled
// question or a failed creation.
qint64 ClFaktur::duplicateFaktur(qint64 index, bool askUndeliverable)
{
    if (index < 0 || index >= count())
        return -1;
    const Dict source = faktDic(index);
    bool onlyUndeliverable = false;
    if (askUndeliverable) {
        bool any = false;
        for (const Value &line : dicObject(source, kLines).toArray().items())
            any = any || undeliverable(line.toDict());
        if (any) {
            const int answer =
                askBox(QStringLiteral("||Alle oder nur nicht lieferbare Artikel kopieren"), QStringLiteral("Abbruch"),
                       QStringLiteral("Alle"), QStringLiteral("Nicht lieferbar"));
            if (answer == 1)
                return -1;
            onlyUndeliverable = answer == 3;
        }
    }
    // A copy by value, because the source's Link is needed again after newFaktur may have moved
    // the records.
    const FaktStruct model = fakt(index);
    const qint64 n = newFaktur(&model, source, true);
    if (n < 0)
        return -1;
    FaktStruct &r = fakt(n);
    const Dict d = faktDic(n);
    // Clearing the dates also keeps checkRecurringInvoices from offering the fresh copy, as it
    // skips documents without an invoice date.
    for (int k = 0; k <= kFormArt13; ++k)
        r.setDateOld(k, 0);
    // A booking number or booked flag carried over would make removable refuse to delete the copy.
    r.setFBuch_nr(0);
    for (const FBit b : {kBankx, kEMail, kGefaxt, kLagerSub, kGedruckt, kGebucht, kErledigt})
        r.setFlag(b, false);
    r.setFlag2(kLagerAdd, false);
    r.setFlag2(kSubSkonto, false);
    for (const char *key : {"ValutaDate", "OpenDialog", "AnzahlungArray", "AnhangArray", "RemindTime"})
        d.remove(QString::fromLatin1(key));
    // The copy's one source is the document copied; nothing of it is issued yet.
    d.remove(faktkey::kSourceLinkArray);
    d.remove(faktkey::kXRechWritten);
    setDicLong(d, faktkey::kSourceLink, model.f_link());
    if (onlyUndeliverable) {
        r.setFStatus(kAuftrag);
        const Array lines = dicArray(d, kLines);
        // Runs backwards so that removing a line does not shift those still to be checked.
        for (qsizetype i = lines.count() - 1; i >= 0; --i)
            if (!undeliverable(lines.at(i).toDict()))
                lines.removeAt(i);
    }
    markFakturChanged(d);
    if (openFakturWindow)
        openFakturWindow(n);
    return n;
}

// Tells whether a document may vanish for good. The index is not checked here; the caller must
// pass a valid one.
bool ClFaktur::removable(qint64 index) const
{
    const FaktStruct &r = fakt(index);
    return r.fRech_nr() == 0 && r.fBuch_nr() == 0 && !r.flag(kGebucht);
}

// Deletes in two stages. With markOnly, a document not yet marked is just flagged, even if it has
// an invoice number; one already marked, or a call without markOnly, goes on to real removal,
// which removable can refuse.
bool ClFaktur::deleteFaktur(qint64 index, bool markOnly)
{
    if (index < 0 || index >= count())
        return false;
    const Dict d = faktDic(index);
    // Loops over a copy of the list, since closing a view may change views_ itself.
    for (FakturView *v : QList<FakturView *>(views_))
        if (v->viewedFaktDic().same(d))
            v->closeView();
    FaktStruct &r = fakt(index);
    r.setMark(false);
    if (markOnly && !dicBool(d, reckey::kDeleted)) {
        // The mark is kept in the record and in the dictionary; both have to agree.
        r.setDeleted(true);
        setDicBool(d, reckey::kDeleted, true);
        markFakturChanged(d);
        return true;
    }
    if (!removable(index)) {
        errorBox(fmt("Der Beleg %@ hat eine Rechnungsnummer oder eine Buchung und bleibt erhalten.|Stornieren Sie "
                     "ihn mit einer Gutschrift.",
                     faktNrText(index)));
        return false;
    }
    clearChanged(d);
    removeFaktur(index);
    // Documents behind the removed one have moved down by one, so open dialogs must be pointed to
    // their new positions.
    repointFakturDialogs();
    return true;
}

// Removes record and dictionary without asking; deleteFaktur and the rollback in newFaktur share
// it. The index must be valid.
void ClFaktur::removeFaktur(qint64 index)
{
    const qint64 dicIdx = fakt(index).fDicIdx();
    const Array docs = data();
    if (dicIdx >= 0 && dicIdx < docs.count()) {
        docs.removeAt(dicIdx);
        // Dictionaries behind the gap moved down, so records pointing past it follow: after
        // removing 4, a 5 becomes 4 and a 3 stays.
        for (qint64 i = 0; i < count(); ++i)
            if (fakt(i).fDicIdx() > dicIdx)
                fakt(i).setFDicIdx(fakt(i).fDicIdx() - 1);
    }
    StoreDesc &w = storeTable()[kSlotFaktur];
    // With 10 records and index 3, the 6 records behind move down one place; for the last record
    // nothing moves.
    const qint64 behind = count() - index - 1;
    if (behind > 0)
        std::memmove(fakt(index).bytes(), fakt(index + 1).bytes(), size_t(behind * faktfield::kSize));
    // After the move the last slot still holds a second copy of the last record. It is cleared
    // before the count drops, as count() - 1 would otherwise name the wrong slot.
    std::memset(fakt(count() - 1).bytes(), 0, faktfield::kSize);
    w.count -= 1;
    clearLinkIndex();
    setListChanged(true);
}

} // namespace orv
