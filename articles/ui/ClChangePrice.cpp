/*
 * Two modal dialogs that change prices of the articles marked in the article list. One changes the
 * VK and EK prices by a percentage or an amount, with optional rounding to end digits; the other
 * sets individual prices for one customer or one contact group. Both take their input in ok(),
 * where the marked articles are collected, passed to the price routine, reported to the list as
 * changed and redrawn. The chosen basis is kept in the preferences and offered again at the next
 * opening.
 */
#include "articles/ui/ClChangePrice.h"

#include "articles/MassPrices.h"
#include "articles/ui/ClArtikelWindow.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "contacts/ui/ClPersonList.h"
#include "core/boxes/Boxes.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/CountText.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "framework/ui/MarkedActions.h"
#include "framework/ui/TypedNumberField.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace orv {

namespace {

QLabel *headerLabel(QWidget *owner, QVBoxLayout *layout)
{
    auto *label = new QLabel(owner);
    label->setObjectName(QStringLiteral("headerTxt"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    return label;
}

// The order of items matters to the callers: they use the index of the chosen entry as a value,
// not its text.
QComboBox *popup(QWidget *owner, const QString &name, const QStringList &items)
{
    auto *box = new QComboBox(owner);
    box->setObjectName(name);
    box->addItems(items);
    return box;
}

QLineEdit *field(QWidget *owner, const QString &name)
{
    auto *edit = new QLineEdit(owner);
    edit->setObjectName(name);
    return edit;
}

// Radio buttons in a row, ids in order.
QButtonGroup *matrix(QWidget *owner, QBoxLayout *layout, const QString &name, const QStringList &titles)
{
    // A QButtonGroup is exclusive by default, so checking one button releases the others. The id
    // equals the position in titles, which ok() reads back through checkedId.
    auto *group = new QButtonGroup(owner);
    group->setObjectName(name);
    for (int i = 0; i < titles.size(); ++i) {
        auto *b = new QRadioButton(titles.at(i), owner);
        b->setObjectName(name + QString::number(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    // Without a checked button checkedId would be -1. This needs at least one title, since
    // button(0) is null in an empty group.
    group->button(0)->setChecked(true);
    return group;
}

// The position in this list is the index in roundPopup and also the tag of changeEndziffern;
// reordering it changes both alike.
const QStringList kEndDigitPresets = {QStringLiteral("0"),  QStringLiteral("9"),   QStringLiteral("00"),
                                      QStringLiteral("99"), QStringLiteral("000"), QStringLiteral("999")};

} // namespace

// ---------------------------------------------------------------- mass price change

ClChangePrice::ClChangePrice(ClArtikelWindow *list, QWidget *parent)
    : ClDialog(QStringLiteral("ChangePrice"), parent), list_(list)
{
    setWindowTitle(QStringLiteral("Preise ändern"));
    headerTxt = headerLabel(this, fields());
    auto *form = new QFormLayout;
    // The index of an entry (0 own price, 1 purchase price, 2 VK1) goes into PriceChange and into
    // the stored preference. A new entry in the middle would give saved choices another meaning.
    basisPopup =
        popup(this, QStringLiteral("basisPopup"),
              {QStringLiteral("vom eigenen Preis"), QStringLiteral("vom Einkaufspreis"), QStringLiteral("vom VK1")});
    form->addRow(QStringLiteral("Basis:"), basisPopup);
    auto *rows = new QHBoxLayout;
    // Box i stands for VK i+1, so vkCheck[0] is VK1; ok() copies the states to change.vkRows by
    // the same index.
    for (int i = 0; i < 5; ++i) {
        vkCheck[size_t(i)] = new QCheckBox(QStringLiteral("VK%1").arg(i + 1), this);
        vkCheck[size_t(i)]->setObjectName(QStringLiteral("vk%1Check").arg(i + 1));
        rows->addWidget(vkCheck[size_t(i)]);
    }
    ekCheck = new QCheckBox(QStringLiteral("EK"), this);
    ekCheck->setObjectName(QStringLiteral("ekCheck"));
    rows->addWidget(ekCheck);
    form->addRow(QStringLiteral("Preise:"), rows);
    auto *mode = new QHBoxLayout;
    mulAddMatrix = matrix(this, mode, QStringLiteral("mulAddMatrix"),
                          {QStringLiteral("Multiplizieren (%)"), QStringLiteral("Addieren")});
    form->addRow(QStringLiteral("Art:"), mode);
    mulField = field(this, QStringLiteral("mulField"));
    new TypedNumberGuard(mulField, TypedNumberKind::TwoDecimals);
    form->addRow(QStringLiteral("Prozent:"), mulField);
    addField = field(this, QStringLiteral("addField"));
    new TypedNumberGuard(addField, TypedNumberKind::TwoDecimals);
    form->addRow(QStringLiteral("Betrag:"), addField);
    roundCheck = new QCheckBox(QStringLiteral("Runden auf Endziffern"), this);
    roundCheck->setObjectName(QStringLiteral("roundCheck"));
    form->addRow(roundCheck);
    auto *direction = new QHBoxLayout;
    // The ids 0, 1 and 2 are cast to EndRounding in ok(), so the order of these titles must stay
    // in step with that enum.
    roundMatrix = matrix(this, direction, QStringLiteral("roundMatrix"),
                         {QStringLiteral("auf"), QStringLiteral("kaufmännisch"), QStringLiteral("ab")});
    form->addRow(QStringLiteral("Runden:"), direction);
    auto *digits = new QHBoxLayout;
    roundPopup = popup(this, QStringLiteral("roundPopup"), kEndDigitPresets);
    endziffernField = field(this, QStringLiteral("endziffernField"));
    digits->addWidget(endziffernField);
    digits->addWidget(roundPopup);
    form->addRow(QStringLiteral("Endziffern:"), digits);
    fields()->addLayout(form);
    // Choosing a preset merely fills endziffernField. The field is what ok() reads, so other
    // digits can be typed there.
    connect(roundPopup, &QComboBox::activated, this, [this](int index) { changeEndziffern(index); });
}

// count serves the heading alone; which articles are changed is decided in ok() from the marks at
// that moment.
int ClChangePrice::openChangePrice(qint64 count)
{
    headerTxt->setText(QStringLiteral("Preise von %1 ändern")
                           .arg(countText(count, QStringLiteral("Artikel"), QStringLiteral("Artikeln"))));
    const qint64 basis = prefLong(QStringLiteral("ChangePriceBasis"), 0);
    // A stored basis outside the pop-up falls back to the first entry: with three entries, 3 or -1
    // selects 0.
    basisPopup->setCurrentIndex(basis >= 0 && basis < basisPopup->count() ? int(basis) : 0);
    for (QCheckBox *check : vkCheck)
        check->setEnabled(true);
    aktDic = Dict();
    return openDialog(true);
}

void ClChangePrice::changeEndziffern(int tag)
{
    // Tag 3, for example, puts "99" into the field; a tag outside the presets leaves the text
    // alone.
    if (tag >= 0 && tag < kEndDigitPresets.size())
        endziffernField->setText(kEndDigitPresets.at(tag));
}

void ClChangePrice::ok()
{
    // Collects the whole input in one PriceChange before any article is touched. Percent and
    // amount are both read whatever the mode; change.add tells which mode was chosen, true for
    // adding.
    PriceChange change;
    change.percent = textAmount(mulField->text());
    change.amount = textAmount(addField->text());
    change.basis = basisPopup->currentIndex();
    // Saved ahead of the check on the end digits, so the basis is remembered even if no price is
    // changed.
    setPrefLong(QStringLiteral("ChangePriceBasis"), change.basis);
    change.add = mulAddMatrix->checkedId() == 1;
    // checkedId is -1 when no button is checked; qMax turns that into 0, the first direction, so
    // no negative value is cast to the enum.
    change.direction = EndRounding(qMax(0, roundMatrix->checkedId()));
    change.round = roundCheck->isChecked();
    change.endDigits = endziffernField->text().trimmed();
    for (size_t i = 0; i < vkCheck.size(); ++i)
        change.vkRows[i] = vkCheck[i]->isChecked();
    change.ek = ekCheck->isChecked();
    // Rounding needs at least one end digit to aim at. Blanks were trimmed above and count as
    // empty; without rounding the field may be empty.
    if (change.round && change.endDigits.isEmpty()) {
        errorBox(QStringLiteral("|Es muss mindestens eine Ziffer|beim Runden eingetragen sein"));
    } else {
        const QList<Dict> articles = markedRecords(*list_);
        changePrices(articles, change);
        // Each marked article is reported as changed, whatever the calculation did to it. The list
        // is redrawn once after the loop and not per article.
        for (const Dict &a : articles)
            list_->setChanged(a);
        list_->calcDisp(0);
    }
    ClDialog::ok();
}

// ---------------------------------------------------------------- extra discount

ClZusatzRabatt::ClZusatzRabatt(ClArtikelWindow *list, ClPersonList *persons, QWidget *parent)
    : ClDialog(QStringLiteral("ZusatzRabatt"), parent), list_(list), persons_(persons)
{
    setWindowTitle(QStringLiteral("Individuelle Preise"));
    headerTxt = headerLabel(this, fields());
    auto *form = new QFormLayout;
    // Entry i stands for VK i+1. The index is what is saved as a preference and passed to
    // applyZusatzRabatt, so "VK1" travels as 0.
    basisVkPopup = popup(this, QStringLiteral("basisVkPopup"),
                         {QStringLiteral("VK1"), QStringLiteral("VK2"), QStringLiteral("VK3"), QStringLiteral("VK4"),
                          QStringLiteral("VK5")});
    form->addRow(QStringLiteral("Rabatt auf:"), basisVkPopup);
    rabbatField = field(this, QStringLiteral("rabbatField"));
    new TypedNumberGuard(rabbatField, TypedNumberKind::Percent);
    form->addRow(QStringLiteral("Rabatt in %:"), rabbatField);
    gruppeCheck = new QCheckBox(QStringLiteral("Für die Gruppe des Gruppen-Filters der Personenliste"), this);
    gruppeCheck->setObjectName(QStringLiteral("gruppeCheck"));
    form->addRow(gruppeCheck);
    fields()->addLayout(form);
    // clicked comes from the user, not from setChecked, so changeGroup(true) runs when the choice
    // was really made in the dialog.
    connect(gruppeCheck, &QCheckBox::clicked, this, [this] { changeGroup(true); });
}

int ClZusatzRabatt::openZusatzRabatt(qint64 count)
{
    Q_UNUSED(count)
    const qint64 vk = prefLong(QStringLiteral("ZusatzRabattBasisVk"), 0);
    basisVkPopup->setCurrentIndex(vk >= 0 && vk < 5 ? int(vk) : 0);
    persLink = 0;
    // Finds the customer or group before the dialog shows, so that the heading names it at once.
    // false keeps persGroup as it stands instead of reading the check box.
    changeGroup(false);
    aktDic = Dict();
    return openDialog(true);
}

// Determines for whom the prices are made and puts the result into persLink: a person's Link, a
// group's Link plus an offset, or 0 for nobody. ok() relies on this value and does not look at the
// contact list again.
void ClZusatzRabatt::changeGroup(bool fromCheck)
{
    persLink = 0;
    if (fromCheck)
        persGroup = gruppeCheck->isChecked();
    QString name;
    if (!persGroup && persons_) {
        // The first marked contact in the displayed order is taken and further marks are ignored.
        // A marked contact that the list's current filter hides is not found.
        for (const Value &v : persons_->disp().items()) {
            const Dict p = v.toDict();
            if (dicBool(p, QStringLiteral("Mark"))) {
                persLink = dicLong(p, reckey::kLink);
                name = getPersName1(p, 0);
                break;
            }
        }
    } else if (persGroup && persons_ && persons_->filter() >= ClPersonList::FirstGroup) {
        // Group filters are numbered from FirstGroup on, so the difference is the index in the
        // group array: FirstGroup + 2 is the third group. Without a contact store the group is
        // empty and persLink stays 0.
        const ClPerson *store = ClPerson::adr4c();
        const Dict group =
            store ? store->groupArray().at(persons_->filter() - ClPersonList::FirstGroup).toDict() : Dict();
        if (group) {
            // The offset keeps group links apart from person links, as both are passed on in the
            // same number: group 7 becomes 7 + kPriceGroupOff.
            persLink = dicLong(group, reckey::kLink) + kPriceGroupOff;
            name = dicString(group, QStringLiteral("Name"));
        }
    }
    headerTxt->setText(persLink ? fmt("Individuelle Preise von %@ erstellen/ändern", name) : QStringLiteral("? ? ?"));
}

void ClZusatzRabatt::ok()
{
    const double percent = parseDecimal(rabbatField->text());
    const int vk = basisVkPopup->currentIndex();
    setPrefLong(QStringLiteral("ZusatzRabattBasisVk"), vk);
    // With nobody to make prices for, the method ends before any article is touched and without
    // calling ClDialog::ok().
    if (persLink == 0) {
        errorBox(
            QStringLiteral("Bitte erst im Personen-Fenster einen Kunden markieren oder einen Gruppen-Filter setzen"));
        return;
    }
    const QList<Dict> articles = markedRecords(*list_);
    applyZusatzRabatt(articles, persLink, vk, percent);
    // The articles must be reported as changed after applyZusatzRabatt has run; the single redraw
    // at the end then shows the new state.
    for (const Dict &a : articles)
        list_->setChanged(a);
    list_->calcDisp(0);
    ClDialog::ok();
}

} // namespace orv
