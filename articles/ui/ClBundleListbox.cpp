/*
 * Edits the members of one bundle in a modal list and keeps the bundle's sale price in view.
 * prepareBundleBox stores the owner, numbers the rows and fills the table, price label and pop-up;
 * finishBundleBox writes the check boxes back after the run. Edits go straight into the member
 * records, and adding, editing and deleting each end in calcBundlePreis. That sum is read from
 * owner_ and not from the table, so the members passed in must be the owner's own array for an
 * edit to show in it.
 */
#include "articles/ui/ClBundleListbox.h"

#include "articles/ArticleBundles.h"
#include "articles/ArtikelFilter.h"
#include "articles/ArtikelRecord.h"
#include "articles/BundleBuilding.h"
#include "articles/ClArtikel.h"
#include "articles/PriceLookup.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/money/Currency.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "framework/RecordStore.h"
#include "framework/ui/ListTableModel.h"
#include "framework/ui/TypedNumberField.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace orv {

namespace {

const QString kPreis = QStringLiteral("Preis");
const QString kEk = QStringLiteral("EK");
const QString kArtklVK = artkey::kBundleVK;
const QString kMemberSeparate = QStringLiteral("MemberSeparate");
const QString kBundleCalcPrice = QStringLiteral("BundleCalcPrice");
const QString kNotAvailable = QStringLiteral("NV");
// Above this many articles the pop-up waits for a filter text.
constexpr qsizetype kPopupLimit = 1000;

// A member row refers to its article by Link and is looked up again for every cell. Number, EK and
// VK therefore follow the article as it is now, while quantity, text and fixed price belong to the
// row. The result is empty when the article is gone, so callers test it first.
Dict memberArticle(const Dict &row) { return ClArtikel::adr4c()->dic4sortLink(dicLong(row, artkey::kArtklLink)); }

// "%.2f" of the amount with the user's decimal separator.
QString moneyCell(Amount amount)
{
    // Amounts are whole hundredths: 1250 becomes "12.50", and "12,50" where the user's separator
    // is a comma. QString::number ignores the locale and writes no thousands separators, so the
    // one dot is the decimal point.
    return QString::number(double(amount) / 100.0, 'f', 2).replace(QLatin1Char('.'), g.decimalSeparator);
}

// The VK row of a column "VK1" .. "VK5", or -1.
qsizetype vkRowOf(const QString &ident)
{
    if (ident.size() != 3 || !ident.startsWith(QLatin1String("VK")))
        return -1;
    // The column counts from 1 and the row from 0: "VK3" gives 2. "VK0" and "VK6" fall outside the
    // range, and a character that is no digit yields -1 from digitValue, so these give -1 too.
    const int n = ident.at(2).digitValue();
    return n >= 1 && n <= 5 ? n - 1 : -1;
}

} // namespace

ClBundleListbox::ClBundleListbox(QWidget *parent) : ClListbox(QStringLiteral("BundleBox"), parent)
{
    setWindowTitle(QStringLiteral("Bundle-Mitglieder"));
    noSort = true;
    addArtikelPopup = new QComboBox(this);
    addArtikelPopup->setObjectName(QStringLiteral("addArtikelPopup"));
    addArtikelPopup->setMinimumContentsLength(24);
    popupFilterField = new QLineEdit(this);
    popupFilterField->setObjectName(QStringLiteral("popupFilterField"));
    popupFilterField->setPlaceholderText(QStringLiteral("Menü-Filter"));
    calcPriceCheck = new QCheckBox(QStringLiteral("Preis neu berechnen"), this);
    calcPriceCheck->setObjectName(QStringLiteral("calcPriceCheck"));
    // iniToolbar hands the pop-up, the filter field and the price check to toolbar items, so they
    // have to exist before it runs; keep their creation ahead of this call.
    awakeFromNib();
    auto *bar = new QWidget(centralWidget());
    auto *line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    insertMemberSeparateCheck = new QCheckBox(QStringLiteral("Mitglieder als einzelne Positionen einfügen"), bar);
    insertMemberSeparateCheck->setObjectName(QStringLiteral("insertMemberSeparateCheck"));
    bundlePreisTxt = new QLabel(bar);
    bundlePreisTxt->setObjectName(QStringLiteral("bundlePreisTxt"));
    line->addWidget(insertMemberSeparateCheck);
    line->addStretch();
    line->addWidget(bundlePreisTxt);
    if (auto *box = qobject_cast<QBoxLayout *>(centralWidget()->layout()))
        box->addWidget(bar);
    // activated fires on a choice by the user, not on index changes made by code, so going back to
    // the title entry does not start a second add. The Link is read before that reset, since index
    // would no longer be the current entry. The title entry carries -1 and adds nothing.
    connect(addArtikelPopup, &QComboBox::activated, this, [this](int index) {
        const qint64 link = addArtikelPopup->itemData(index).toLongLong();
        addArtikelPopup->setCurrentIndex(0);
        if (link > 0)
            addArtikel(link);
    });
    connect(popupFilterField, &QLineEdit::textChanged, this, [this] { setMenu(); });
}

void ClBundleListbox::iniToolbar()
{
    ClListbox::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("AddArtikel"), QStringLiteral("Mitglied hinzufügen"),
                QStringLiteral("Bundle-Mitglied hinzufügen"), QIcon(), addArtikelPopup, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("Wortfilter"), QStringLiteral("Menü-Filter"),
                QStringLiteral("Artikel-Popup-Menü einschränken"), QIcon(), popupFilterField, nullptr);
    toolbarItem(toolbarItems, QStringLiteral("CalcPrice"), QStringLiteral("Preis neu berechnen"),
                QStringLiteral("Preis neu berechnen"), QIcon(), calcPriceCheck, nullptr);
}

QStringList ClBundleListbox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("AddArtikel"), QStringLiteral("Wortfilter"), QStringLiteral("Delete"),
            QStringLiteral("CalcPrice"), QStringLiteral("Font")};
}

QStringList ClBundleListbox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

QList<ColumnDef> ClBundleListbox::tableColumns() const
{
    QList<ColumnDef> columns = {{artkey::kAnzahl, QStringLiteral("Anzahl"), true, 60},
                                {artkey::kNr, QStringLiteral("Artikelnr."), true, 100},
                                {artkey::kBezeich, QStringLiteral("Bezeichnung"), true, 220},
                                {kPreis, QStringLiteral("Preis"), true, 80},
                                {kEk, QStringLiteral("EK"), true, 80}};
    // The idents "VK1" to "VK5" built here are the ones vkRowOf takes apart again in objectValue;
    // change both together.
    for (int i = 1; i <= 5; ++i)
        columns.append({fmt("VK%ld", qint64(i)), fmt("VK %ld", qint64(i)), i == 1, 80});
    return columns;
}

// Must run before the list is shown: calcBundlePreis at the end needs owner_, and ownerLink needs
// stammdaten_ to know which key holds the article.
void ClBundleListbox::prepareBundleBox(const Array &members, bool netto, const Dict &owner, bool stammdaten)
{
    isNetto = netto;
    owner_ = owner;
    stammdaten_ = stammdaten;
    calcPriceCheck->setChecked(prefBool(kBundleCalcPrice, false));
    insertMemberSeparateCheck->setChecked(dicBool(owner, kMemberSeparate));
    insertMemberSeparateCheck->setVisible(stammdaten);
    // Link in a member row is its position in the bundle, 1 to n, and not the article's Link,
    // which is kept under kArtklLink. Dict is a handle to a shared record, so setting the number
    // on the temporary reaches the member itself.
    qint64 n = 0;
    for (const Value &v : members.items())
        setDicLong(v.toDict(), reckey::kLink, ++n);
    store()->setData(members);
    calcBundlePreis();
    setMenu();
}

void ClBundleListbox::finishBundleBox()
{
    setPrefBool(kBundleCalcPrice, calcPriceCheck->isChecked());
    // For a document line the check box is hidden, so its state is not written and the line keeps
    // what it had. The price check is a user preference and is saved in both cases.
    if (owner_ && stammdaten_)
        setDicBool(owner_, kMemberSeparate, insertMemberSeparateCheck->isChecked());
}

// The result is the list's changed flag, which addArtikel and setObjectValue set. max is not used
// here.
bool ClBundleListbox::openBundleBox(const Array &members, qint64, bool netto, const Dict &owner, bool stammdaten)
{
    prepareBundleBox(members, netto, owner, stammdaten);
    openListbox(members);
    finishBundleBox();
    return listChanged();
}

void ClBundleListbox::setMenu()
{
    // Clearing and refilling moves the current index; the blocker keeps the pop-up's signals quiet
    // until the method returns.
    const QSignalBlocker block(addArtikelPopup);
    addArtikelPopup->clear();
    addArtikelPopup->addItem(QStringLiteral("Mitglied hinzufügen"), qint64(-1));
    const Array articles = ClArtikel::adr4c()->data();
    const QString filter = popupFilterField->text().trimmed();
    // With exactly 1000 articles the pop-up is still filled; from 1001 on it holds just the title
    // entry until a filter is typed. A filter of blanks was trimmed to empty and counts as none.
    if (articles.count() > kPopupLimit && filter.isEmpty())
        return;
    // Every word must match, in any order. Without a filter the list of words is empty, all_of is
    // then true, and each article that passes the test for deleted and inactive ones is offered.
    const QStringList words = filter.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    const bool showInaktive = prefBool(QStringLiteral("ShowInaktiveArtikel"), false);
    for (const Value &v : articles.items()) {
        const Dict a = v.toDict();
        if (dicBool(a, artkey::kDeleted) || (dicBool(a, artkey::kInaktiv) && !showInaktive))
            continue;
        // The quick search: names and numbers only.
        const bool matches = std::all_of(words.cbegin(), words.cend(),
                                         [&a](const QString &w) { return artikelMatchesWord(a, w, true, false); });
        if (matches)
            addArtikelPopup->addItem(fmt("%@ %@", dicString(a, artkey::kNr), dicString(a, artkey::kBezeich)),
                                     dicLong(a, artkey::kLink));
    }
}

qint64 ClBundleListbox::ownerLink() const
{
    // A document line names its article; an article record is the article.
    return stammdaten_ ? dicLong(owner_, artkey::kLink) : dicLong(owner_, artkey::kArtklLink);
}

bool ClBundleListbox::addArtikel(qint64 link)
{
    // The pop-up may have been filled some time ago, so the article is looked up afresh; one
    // marked deleted since then is refused like one that is gone.
    const Dict article = link > 0 ? ClArtikel::adr4c()->dic4sortLink(link) : Dict();
    if (!article || dicBool(article, artkey::kDeleted)) {
        errorBox(QStringLiteral("Der Artikel ist nicht mehr vorhanden"));
        return false;
    }
    // The test compares articles, so for a document line ownerLink gives the article the line
    // names. An owner whose Link is 0 skips it.
    if (owner_ && ownerLink() > 0 && bundleWouldContainItself(ownerLink(), link)) {
        errorBox(QStringLiteral("Ein Bundle kann sich nicht selbst enthalten"));
        return false;
    }
    const Dict member = bundleMemberRow(article);
    // The new row takes the next position number: with three members present it gets 4.
    setDicLong(member, reckey::kLink, data().count() + 1);
    data().append(Value(member));
    setListChanged(true);
    calcDisp(0);
    calcBundlePreis();
    return true;
}

void ClBundleListbox::calcBundlePreis()
{
    if (!owner_)
        return;
    // The total uses the owner's currency and net setting, whereas the EK and VK cells use the
    // firm's currency and isNetto.
    const bool euro = dicBool(owner_, artkey::kEuro);
    const BundleSums sums = calcBundleSumme(owner_, euro, dicBool(owner_, artkey::kNetto), 0.0, -1, false);
    bundlePreisTxt->setText(fmt("Bundle-Preis: %@", amountText(sums.sale, currencySymbol(euro), true)));
}

QVariant ClBundleListbox::objectValue(const QString &ident, qsizetype row) const
{
    const Dict r = rowRecord(row);
    if (!r)
        return ClListbox::objectValue(ident, row);
    // When the article no longer exists, every column of the row shows "NV", the quantity
    // included.
    const Dict member = memberArticle(r);
    if (!member)
        return kNotAvailable;
    const bool euro = firmIsEuro();
    // Quantities are stored in hundredths like amounts: 250 stands for 2.5 pieces.
    if (ident == artkey::kAnzahl)
        return decimalText(double(dicLong(r, artkey::kAnzahl)) / 100.0);
    if (ident == artkey::kNr) {
        if (g.debug)
            return fmt("%@:%lX", dicString(member, artkey::kNr), dicLong(r, reckey::kLink));
        return dicString(member, artkey::kNr);
    }
    if (ident == artkey::kBezeich)
        return dicString(r, artkey::kBezeich);
    // A missing key means the member has no fixed price, and the cell stays empty instead of
    // showing zero.
    if (ident == kPreis)
        return dicHas(r, kArtklVK) ? moneyCell(dicLong(r, kArtklVK)) : QString();
    // The net purchase price for one piece is worked out first, then the supplier factor is
    // applied to that result.
    if (ident == kEk)
        return moneyCell(applyLiefFaktor(member, calcEkNetto(member, euro, -1, kOnePiece, kNoQuantityDouble)));
    if (const qsizetype vk = vkRowOf(ident); vk >= 0)
        return moneyCell(isNetto ? getVkNetto(member, vk, euro) : getVkBrutto(member, vk, euro));
    return ClListbox::objectValue(ident, row);
}

bool ClBundleListbox::shouldEditTableColumn(const QString &ident, qsizetype) const
{
    return ident == artkey::kAnzahl || ident == kPreis;
}

bool ClBundleListbox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    const Dict r = rowRecord(row);
    if (!r)
        return false;
    // Starts at 0 rather than empty so that reading *typed below is valid for the other columns
    // too, which go on to the base class.
    std::optional<qint64> typed = 0;
    if (ident == artkey::kAnzahl || ident == kPreis) {
        // Input that gives no number leaves the row, the changed flag and the total as they were.
        typed = typedCellHundredths(value, ident == kPreis ? TypedNumberKind::TwoDecimals : TypedNumberKind::Quantities);
        if (!typed)
            return false;
    }
    const Amount amount = *typed;
    // A price of 0 removes the key, so the member goes back to having no fixed price. A quantity
    // of 0 is stored as 0.
    if (ident == artkey::kAnzahl)
        setDicLong(r, artkey::kAnzahl, amount);
    else if (ident == kPreis && amount == 0)
        r.remove(kArtklVK);
    else if (ident == kPreis)
        setDicLong(r, kArtklVK, amount);
    else
        return ClListbox::setObjectValue(ident, row, value);
    setListChanged(true);
    redrawTable();
    calcBundlePreis();
    return true;
}

void ClBundleListbox::newEntry(QObject *) { addArtikelPopup->showPopup(); }

void ClBundleListbox::deleteEntry(QObject *sender)
{
    // The base class removes the rows first; the total has to be taken after that.
    ClListbox::deleteEntry(sender);
    calcBundlePreis();
}

} // namespace orv
