/*
 * Edits a list of inks together with two text fields of the record that owns them. prepare takes
 * the owner and the mode, fills the fields, loads the inks and rebuilds the pop-up, so it has to
 * run before the list is shown. addTinte and setObjectValue change the inks at once and mark the
 * list as changed, whereas the two fields reach the owner only in ok. openTintenBox returns that
 * mark, which is how the caller learns of either kind of change.
 */
#include "modules/printjob/ui/ClPramselTintenBox.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/ChoiceOrder.h"
#include "modules/printjob/PrintJobArticles.h"
#include "modules/printjob/PrintJobKeys.h"
#include "framework/ui/TypedNumberField.h"

#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace orv {

ClPramselTintenBox::ClPramselTintenBox(QWidget *parent) : ClListbox(QStringLiteral("PramselTintenBox"), parent)
{
    noSort = true;
    addTintePopup = new QComboBox(this);
    addTintePopup->setObjectName(QStringLiteral("addTintePopup"));
    awakeFromNib();
    auto *fieldsBox = new QWidget(centralWidget());
    auto *form = new QFormLayout(fieldsBox);
    artklNrField = new QLineEdit(fieldsBox);
    artklNrField->setObjectName(QStringLiteral("artklNrField"));
    zeitField = new QLineEdit(fieldsBox);
    zeitField->setObjectName(QStringLiteral("zeitField"));
    form->addRow(QStringLiteral("Artikelnr. Druckzeit:"), artklNrField);
    form->addRow(QStringLiteral("Druckzeit pro m²:"), zeitField);
    if (auto *box = qobject_cast<QBoxLayout *>(centralWidget()->layout()))
        box->addWidget(fieldsBox);
    // activated is emitted for a user's choice, not for setCurrentIndex, so going back to the
    // prompt does not call this again. The tag is read before the reset because the index then
    // points elsewhere. The prompt carries -1 and adds nothing.
    connect(addTintePopup, &QComboBox::activated, this, [this](int index) {
        const qint64 tag = addTintePopup->itemData(index).toLongLong();
        addTintePopup->setCurrentIndex(0);
        if (tag >= 0)
            addTinte(tag);
    });
}

void ClPramselTintenBox::iniToolbar()
{
    ClListbox::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("AddArtikel"), QStringLiteral("Farbe hinzufügen"),
                QStringLiteral("Farbe hinzufügen"), QIcon(), addTintePopup, nullptr);
}

QStringList ClPramselTintenBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("AddArtikel"), QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClPramselTintenBox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

QList<ColumnDef> ClPramselTintenBox::tableColumns() const
{
    return {{QStringLiteral("Pos"), QStringLiteral("Nr."), true, 40},
            {QStringLiteral("Name"), QStringLiteral("Farbe"), true, 220},
            {pj::kTintenMl, QStringLiteral("ml pro m²"), true, 80}};
}

void ClPramselTintenBox::prepare(const Array &inks, const Dict &owner, bool nurSchneiden)
{
    owner_ = owner;
    nurSchneiden_ = nurSchneiden;
    setWindowTitle(fmt("%@ Farben", dicString(owner, QStringLiteral("Name"))));
    artklNrField->setText(dicString(owner, pj::kDruckerArtklNr));
    zeitField->setText(dicString(owner, pj::kDruckerZeit));
    store()->setData(inks);
    setMenu();
}

bool ClPramselTintenBox::openTintenBox(const Array &inks, const Dict &owner, bool nurSchneiden)
{
    prepare(inks, owner, nurSchneiden);
    openListbox(inks);
    return listChanged();
}

// Each entry carries its article's position in the store's array, not its place in the pop-up.
// Sorting therefore breaks nothing: the article at position 7 may be listed third and still hands
// 7 to addTinte. Positions hold only as long as the array keeps its order, so prepare rebuilds the
// menu at each opening.
void ClPramselTintenBox::setMenu()
{
    const QSignalBlocker block(addTintePopup);
    addTintePopup->clear();
    addTintePopup->addItem(QStringLiteral("Farbe hinzufügen"), qint64(-1));
    const Array articles = ClArtikel::adr4c()->data();
    for (qsizetype i = 0; i < articles.count(); ++i) {
        const Dict a = articles.at(i).toDict();
        if (dicBool(a, pj::kTinten) && articleShown(a))
            addTintePopup->addItem(fmt("%@ %@", dicString(a, artkey::kNr), dicString(a, artkey::kBezeich)), qint64(i));
    }
    // The prompt has to stay at index 0, where the handler of activated returns after each choice.
    sortChoices(addTintePopup, 1);
}

void ClPramselTintenBox::addTinte(qint64 articleIndex)
{
    const Array articles = ClArtikel::adr4c()->data();
    // The array is fetched anew here, so the position is checked against its present length and
    // not the one the menu was built from.
    if (articleIndex < 0 || articleIndex >= articles.count())
        return;
    const Dict a = articles.at(articleIndex).toDict();
    // The ink gets the article's link and a copy of its description; the millilitres stay unset
    // until they are typed. An article already in the list can be added again.
    const Dict ink = Dict::make();
    setDicLong(ink, artkey::kLink, dicLong(a, artkey::kLink));
    setDicStr(ink, QStringLiteral("Name"), dicString(a, artkey::kBezeich));
    data().append(Value(ink));
    setListChanged(true);
    calcDisp(2);
}

// A new ink needs an article, so the command opens the pop-up instead of adding a blank row.
void ClPramselTintenBox::newEntry(QObject *) { addTintePopup->showPopup(); }

QVariant ClPramselTintenBox::objectValue(const QString &ident, qsizetype row) const
{
    if (ident == pj::kTintenMl)
        return decimalText(dicDouble(rowRecord(row), pj::kTintenMl));
    return ClListbox::objectValue(ident, row);
}

bool ClPramselTintenBox::shouldEditTableColumn(const QString &ident, qsizetype) const
{
    return ident == pj::kTintenMl && !nurSchneiden_;
}

bool ClPramselTintenBox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (ident != pj::kTintenMl)
        return ClListbox::setObjectValue(ident, row, value);
    const Dict ink = rowRecord(row);
    if (!ink)
        return false;
    // Input that gives no number is refused, leaving both the ink and the changed mark as they
    // were.
    const std::optional<double> typed = typedCellNumber(value);
    if (!typed)
        return false;
    setDicDouble(ink, pj::kTintenMl, *typed);
    setListChanged(true);
    redrawTable();
    return true;
}

QVariant ClPramselTintenBox::cellTextColor(const QString &ident, qsizetype) const
{
    // The condition is the reverse of the one in shouldEditTableColumn, so a gray cell is a locked
    // one. An empty QVariant sets no colour.
    return ident == pj::kTintenMl && nurSchneiden_ ? QVariant(QColor(Qt::gray)) : QVariant();
}

void ClPramselTintenBox::ok()
{
    if (owner_) {
        // The comparison has to come before the writes, after which field and record would agree.
        // With a time changed from "5" to "6" and no ink touched, this mark alone makes
        // openTintenBox return true.
        if (artklNrField->text() != dicString(owner_, pj::kDruckerArtklNr) ||
            zeitField->text() != dicString(owner_, pj::kDruckerZeit))
            setListChanged(true);
        setDicText(owner_, pj::kDruckerArtklNr, artklNrField->text(), true);
        setDicText(owner_, pj::kDruckerZeit, zeitField->text(), true);
    }
    ClListbox::ok();
}

} // namespace orv
