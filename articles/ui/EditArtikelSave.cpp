// The article editor's save: taking the fields back, the checks, the change
// test and the buttons and closing that use it.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "articles/ui/ClEditArtikel.h"
#include "articles/ui/EditArtikelOpen.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/Pictures.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/Utilities.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/ClMyDatePicker.h"
#include "framework/ui/ClMyImageView.h"
#include "framework/ui/ClMyTextView.h"
#include "framework/ui/EditorFields.h"
#include "output/RichTextDocument.h"
#include "platform/ImageScaling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTextDocument>

namespace orv {

using namespace editorfields;

namespace {

// Pairs of record key and field for the plain texts. readFields walks this table and the two
// below, so a field added to one of them is taken back without further code there.
const FieldKey<ClEditArtikel, QLineEdit> kTexts[] = {
    {"ArtklNr", &ClEditArtikel::artklNrField},    {"ArtklBezeich", &ClEditArtikel::bezeichnungField},
    {"ArtklEAN", &ClEditArtikel::EANField},       {"Autor", &ClEditArtikel::autorField},
    {"AuflageTxt", &ClEditArtikel::auflageField}, {"VGBild", &ClEditArtikel::VGBildField},
    {"VGWort", &ClEditArtikel::VGWortField},      {"Remark", &ClEditArtikel::remarkField},
};

const FieldKey<ClEditArtikel, QLineEdit> kDoubles[] = {
    {"Gewicht", &ClEditArtikel::gewichtField},
    {"Hoehe", &ClEditArtikel::hoeheField},
    {"Breite", &ClEditArtikel::breiteField},
    {"Tiefe", &ClEditArtikel::tiefeField},
};

const FieldKey<ClEditArtikel, QCheckBox> kChecks[] = {
    {"Inaktiv", &ClEditArtikel::inaktivCheck},
    {"NoRabatt", &ClEditArtikel::noRabattCheck},
};

// A decimal field taken back only when its text differs from what was shown,
// so that the shown rounding never counts as a change.
void storeDouble(const Dict &dic, const QString &key, const QLineEdit *field)
{
    if (field->text() != doubleText(dicDouble(dic, key)))
        setDicDouble(dic, key, parseDecimal(field->text()));
}

} // namespace

// Writes the fields straight into the live record, before collectData has checked anything. Values
// that are then refused are already in aktDic; going back to the old ones is the task of
// restoreCopy.
void ClEditArtikel::readFields()
{
    const Dict a = aktDic;
    if (posField->isEnabled()) {
        const qint64 count = ClArtikel::adr4c()->data().count();
        // The position is held between 1 and the number of articles: with 40 articles, 0 becomes 1
        // and 99 becomes 40. The inner qMax keeps the upper bound at 1 for an empty list.
        setDicLong(a, QStringLiteral("Pos"), qBound<qint64>(1, posField->text().toLongLong(), qMax<qint64>(1, count)));
    }
    for (const auto &t : kTexts)
        setDicText(a, QString::fromLatin1(t.key), (this->*t.field)->text(), true);
    // Formatted text is converted and stored only after an edit, so that opening and closing the
    // editor does not count as a change. Clearing the flag spares the next call the same work.
    if (textView->document()->isModified()) {
        setArtklInfotext(a, aktInfotextLink, attrStringOfDocument(*textView->document()));
        textView->document()->setModified(false);
    }
    setDicBool(a, artkey::kEuro, waehrungPopup->currentIndex() == 0);
    // The record keeps each sale price either net or gross, and this flag says which field is the
    // source. Prices and quantities are written only where they differ from the stored ones.
    const bool net = dicBool(a, artkey::kNetto);
    for (size_t i = 0; i < 5; ++i) {
        const Amount price = net ? fieldAmount(nettotab[i]) : fieldAmount(bruttotab[i]);
        if (price != getVkPreis(a, qsizetype(i)))
            setVkPreis(a, qsizetype(i), price);
        if (i > 0 && fieldQuantity(anz_but[i]) != getVkAnzahl(a, qsizetype(i)))
            setVkAnzahl(a, qsizetype(i), fieldQuantity(anz_but[i]));
    }
    setDicText(a, QStringLiteral("ArtkllEinheit"), einheitComboBox->currentText(), true);
    setDicText(a, QStringLiteral("ArtkllLiefEinheit"), liefEinheitComboBox->currentText(), true);
    setDicLong(a, artkey::kBestand, fieldQuantity(istField));
    setDicLong(a, artkey::kSollMan, fieldQuantity(sollField));
    setDicLong(a, artkey::kVerkauft, fieldQuantity(verkauftField));
    for (const auto &d : kDoubles)
        storeDouble(a, QString::fromLatin1(d.key), this->*d.field);
    // Has to stay within readFields, since the change test in collectData looks at the record and
    // would miss supplier fields that were not taken back.
    getLieferantenBox();
    if (prefBool(QStringLiteral("GebindeStattLagerort"), false))
        setDicLong(a, QStringLiteral("ArtklGebinde"), fieldQuantity(lagerortGebindeField));
    else
        setDicText(a, QStringLiteral("ArtklLagerort"), lagerortGebindeField->text(), true);
    for (const auto &c : kChecks)
        setDicBool(a, QString::fromLatin1(c.key), (this->*c.field)->isChecked());
    for (const auto &section : sections_)
        section->take(a);
    if (bigTxtView->document()->isModified()) {
        const AttrString text = attrStringOfDocument(*bigTxtView->document());
        if (text.text.isEmpty())
            a.remove(QStringLiteral("OrlenzTxt"));
        else
            setDicObject(a, QStringLiteral("OrlenzTxt"), Value(text));
    }
    // A reminder switched on without a day gets today's date; switched off, it loses its key,
    // which collectData reads as no start date.
    if (remindCheck->isChecked())
        storeDay(a, artkey::kRemindTime, remindDate->dayNumber() ? remindDate->dayNumber() : todayDayNumber());
    else
        a.remove(artkey::kRemindTime);
    setDicLong(a, artkey::kPreiseinheit, preiseinheitField->text().toLongLong());
    const QImage shown = imageView->image();
    // The picture is scaled and written only when another one is shown. orgImage then takes the
    // unscaled picture, because the next comparison is again with what the view holds.
    if (shown != orgImage) {
        const QImage scaled =
            shown.isNull() ? shown : platform::scaleImage(shown, double(prefLong(QStringLiteral("PicPixel"), 128)));
        if (scaled.isNull())
            a.remove(artkey::kImage);
        else
            setDicObject(a, artkey::kImage, Value(pngBytes(scaled)));
        savePicture(a, scaled, 2, dicLong(a, artkey::kLink), 0);
        orgImage = shown;
    }
}

// Takes the fields back, checks the article and marks it as changed. Returns -1 when the article
// is refused and 0 when it is in order, whether or not there was something to save.
int ClEditArtikel::collectData()
{
    if (!aktDic)
        return -1;
    readFields();
    const Amount ek = getEkPreis(aktDic, aktLiefPos, 0);
    const QString nr = dicString(aktDic, artkey::kNr);
    // An article still marked as deleted counts as changed even without an edit, so that saving it
    // gets as far as removing the mark.
    const bool changed = dicBool(aktDic, artkey::kDeleted) || recordChanged();
    if (nr.isEmpty()) {
        errorBox(QStringLiteral("|Artikelnummer fehlt"));
        backToField(artklNrField);
        return -1;
    }
    if (findArtklByNr(nr, false, aktDic)) {
        errorBox(QStringLiteral("|Artikelnummer existiert schon"));
        backToField(artklNrField);
        return -1;
    }
    const qint64 kind = dicLong(aktDic, artkey::kType);
    const bool euro = dicBool(aktDic, artkey::kEuro);
    // Separators and subtotals carry no price of their own. Tested are the first sale price and
    // the first purchase price of the current supplier.
    if ((kind == kKindSeparator || kind == kKindSubtotal) && (getVkBrutto(aktDic, 0, euro) != 0 || ek != 0)) {
        errorBox(kind == kKindSeparator ? QStringLiteral("Ein Trennfeld darf nichts kosten")
                                        : QStringLiteral("Eine Teilsumme darf nichts kosten"));
        return -1;
    }
    // The checks above also apply to an unchanged article; what is skipped is the size test, the
    // calendar and the change mark.
    if (!changed)
        return 0;
    // Comes before the deleted mark is removed, so an article refused here keeps its mark.
    const std::optional<qint64> size = acceptedSyncSize(aktDic);
    if (!size)
        return -1;
    aktDic.remove(artkey::kDeleted);
    ClArtikel &store = *ClArtikel::adr4c();
    // The hook is optional. It is also called without a reminder, then with an empty start.
    if (store.hooks.saveCalendarEvent) {
        std::optional<Date> start;
        if (dicHas(aktDic, artkey::kRemindTime))
            start = dicDate(aktDic, artkey::kRemindTime);
        store.hooks.saveCalendarEvent(aktDic, dicString(aktDic, artkey::kBezeich), start,
                                      dicString(aktDic, QStringLiteral("Remark")));
    }
    setDicLong(aktDic, QStringLiteral("DataSize"), *size);
    store.setChanged(aktDic);
    sortLater = true;
    return 0;
}

void ClEditArtikel::resort(bool later) { ClArtikel::adr4c()->sortTimer = later ? 250 : 0; }

void ClEditArtikel::removeNewRecord() { removeArtikel(aktDic, false, true, false); }

// Does nothing unless both the record and its copy exist. The link index is cleared after the
// restore so that it keeps no entries from before.
void ClEditArtikel::restoreCopy()
{
    if (aktDic && orgDic) {
        ClRecordEditor::restoreCopy();
        ClArtikel::adr4c()->clearLinkIndex();
    }
}

ClBase *ClEditArtikel::walkList() const { return artikelList; }

// Opens the neighbouring record as an existing article in a non-modal editor. If the list is of
// another class, the cast gives nullptr, which openEditArtikel accepts as no list.
void ClEditArtikel::openRecordAt(ClBase *list, const Dict &record, qint64 row)
{
    openEditArtikel(qobject_cast<ClArtikelWindow *>(list), record, row, false, false);
}

// Makes the current field values the template for articles. The deep copy keeps later edits of
// this article out of the template.
void ClEditArtikel::saveVoreinstellung()
{
    readFields();
    setDicObject(ClArtikel::adr4c()->baseDic(), QStringLiteral("ArtikelDefault"), Value(deepCopyDictionary(aktDic)));
    ClArtikel::adr4c()->setListChanged(true);
}

} // namespace orv
