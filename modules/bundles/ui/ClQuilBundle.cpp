/*
 * Keeps one MixtureState behind a grid of fields and recalculates it as the user edits. The
 * handlers share one path: readFields takes the typed fields into m_, a free function of the
 * mixture logic works on m_, and showState writes the results back. The read must come first, or
 * showState would overwrite fresh typing with old figures. prepare has to fill the menus and the
 * state before the dialog runs, and ok reads once more before the articles are made.
 */
#include "modules/bundles/ui/ClQuilBundle.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/boxes/Boxes.h"
#include "core/money/TypedHundredths.h"
#include "core/record/Accessors.h"
#include "core/text/DecimalText.h"
#include "core/text/Format.h"
#include "core/ui/ChoiceOrder.h"
#include "core/ui/Fields.h"
#include "core/ui/MoneyFields.h"
#include "framework/ui/TypedNumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace orv {

namespace {
const char *const kSizeTitles[kMixtureSizes] = {"1 l", "3 l", "5 l", "10 l", "20 l", "30 l", "frei"};

QLineEdit *namedField(QWidget *parent, const QString &name)
{
    auto *f = new QLineEdit(parent);
    f->setObjectName(name);
    return f;
}

QLineEdit *numberField(QWidget *parent, const QString &name, TypedNumberKind kind)
{
    return typedNumberField(parent, qPrintable(name), kind);
}

// The number in the field in hundredths (empty is 0); nothing after a box
// naming the field when its text is no number of the kind. The guard of
// the field checks it when the typing ends; this catches a text still
// being typed when the dialog is confirmed.
std::optional<qint64> typedValue(const QLineEdit *field, HundredthsKind kind, const QString &title)
{
    // Answered before the parser sees it, so an untouched field raises no box.
    if (field->text().trimmed().isEmpty())
        return 0;
    QString refusal;
    const std::optional<qint64> value = typedHundredths(field->text(), kind, &refusal);
    if (!value)
        errorBox(QStringLiteral("Feld „%1“:|").arg(title) + refusal);
    return value;
}
} // namespace

ClQuilBundle::ClQuilBundle(QWidget *parent) : ClDialog(QStringLiteral("QuilBundle"), parent)
{
    setWindowTitle(QStringLiteral("Bundles erstellen"));
    auto *grid = new QGridLayout;
    int row = 0;
    const char *const headings[] = {"Komponente", "%", "Verkaufspreis", "EK pro Liter"};
    for (int column = 0; column < 4; ++column)
        grid->addWidget(new QLabel(QString::fromUtf8(headings[column]), this), row, column);
    for (int i = 0; i < kMixtureComponents; ++i) {
        ++row;
        // Object names of the components count from 1 (percentField1 is index 0), those of the
        // sizes further down from 0 (saleField0 is index 0).
        const QString n = QString::number(i + 1);
        componentPopups[size_t(i)] = new QComboBox(this);
        componentPopups[size_t(i)]->setObjectName(QStringLiteral("componentPopup") + n);
        percentFields[size_t(i)] = numberField(this, QStringLiteral("percentField") + n, TypedNumberKind::Percent);
        pricePopups[size_t(i)] = new QComboBox(this);
        pricePopups[size_t(i)]->setObjectName(QStringLiteral("pricePopup") + n);
        purchaseFields[size_t(i)] =
            numberField(this, QStringLiteral("purchaseField") + n, TypedNumberKind::TwoDecimals);
        grid->addWidget(componentPopups[size_t(i)], row, 0);
        grid->addWidget(percentFields[size_t(i)], row, 1);
        grid->addWidget(pricePopups[size_t(i)], row, 2);
        grid->addWidget(purchaseFields[size_t(i)], row, 3);
        // activated reports only a choice by the user, so filling or preselecting the menu in code
        // starts no recalculation.
        connect(componentPopups[size_t(i)], &QComboBox::activated, this, [this, i] { quilPopupChanged(i); });
        // editingFinished comes when the user presses Return or leaves the field, not from
        // setText; showState can therefore write into the fields without starting another round.
        connect(percentFields[size_t(i)], &QLineEdit::editingFinished, this, [this] { calcVk(); });
        connect(pricePopups[size_t(i)], &QComboBox::activated, this, [this] { calcVk(); });
        connect(purchaseFields[size_t(i)], &QLineEdit::editingFinished, this, [this] { calcVk(); });
    }
    // Leaves grid row 6 unused: the components take rows 1 to 5, the sizes rows 7 to 13.
    ++row;
    for (int s = 0; s < kMixtureSizes; ++s) {
        ++row;
        const QString n = QString::number(s);
        createChecks[size_t(s)] = new QCheckBox(QString::fromLatin1(kSizeTitles[s]), this);
        createChecks[size_t(s)]->setObjectName(QStringLiteral("createCheck") + n);
        saleFields[size_t(s)] = numberField(this, QStringLiteral("saleField") + n, TypedNumberKind::TwoDecimals);
        profitTexts[size_t(s)] = new QLabel(this);
        profitTexts[size_t(s)]->setObjectName(QStringLiteral("profitText") + n);
        numberFields[size_t(s)] = namedField(this, QStringLiteral("numberField") + n);
        grid->addWidget(createChecks[size_t(s)], row, 0);
        grid->addWidget(saleFields[size_t(s)], row, 1);
        grid->addWidget(profitTexts[size_t(s)], row, 2);
        grid->addWidget(numberFields[size_t(s)], row, 3);
        // A typed sale price only renews the profits. Going through calcVk here would replace it
        // at once by the price calculated from the components.
        connect(saleFields[size_t(s)], &QLineEdit::editingFinished, this, [this] { calcGewinn(); });
    }
    freeSizeField = numberField(this, QStringLiteral("freeSizeField"), TypedNumberKind::Quantities);
    // The increment sits in the label's call, so the field on the next line lands in the same row;
    // the rows below follow this pattern and need the label added first.
    grid->addWidget(new QLabel(QStringLiteral("Freie Größe (l):"), this), ++row, 0);
    grid->addWidget(freeSizeField, row, 1);
    nameField = namedField(this, QStringLiteral("nameField"));
    prefixField = namedField(this, QStringLiteral("prefixField"));
    marginField = numberField(this, QStringLiteral("marginField"), TypedNumberKind::Percent);
    grid->addWidget(new QLabel(QStringLiteral("Bezeichnung:"), this), ++row, 0);
    grid->addWidget(nameField, row, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Präfix Artikelnr.:"), this), ++row, 0);
    grid->addWidget(prefixField, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Marge %:"), this), row, 2);
    grid->addWidget(marginField, row, 3);
    groupPopup = new QComboBox(this);
    groupPopup->setObjectName(QStringLiteral("groupPopup"));
    grid->addWidget(new QLabel(QStringLiteral("Artikelgruppe:"), this), ++row, 0);
    grid->addWidget(groupPopup, row, 1, 1, 3);
    kanisterCheck = new QCheckBox(QStringLiteral("Kanister"), this);
    hahnCheck = new QCheckBox(QStringLiteral("Hahn"), this);
    portoCheck = new QCheckBox(QStringLiteral("Porto"), this);
    saveNettoCheck = new QCheckBox(QStringLiteral("Nettopreise"), this);
    ++row;
    int column = 0;
    for (auto [check, name] : {std::pair{kanisterCheck, "kanisterCheck"}, std::pair{hahnCheck, "hahnCheck"},
                               std::pair{portoCheck, "portoCheck"}, std::pair{saveNettoCheck, "saveNettoCheck"}}) {
        check->setObjectName(QString::fromLatin1(name));
        grid->addWidget(check, row, column++);
        // Unlike activated on the menus, toggled also fires when code changes the box.
        connect(check, &QCheckBox::toggled, this, [this] { calcVk(); });
    }
    fields()->addLayout(grid);
    connect(freeSizeField, &QLineEdit::editingFinished, this, [this] { calcVk(); });
    connect(marginField, &QLineEdit::editingFinished, this, [this] { setGewinnProz(); });
    // Goes straight into m_, because readFields does not look at this menu; the value survives
    // since readFields starts from a copy of m_. The tag -1 of the entry without a group becomes
    // 0.
    connect(groupPopup, &QComboBox::activated, this,
            [this] { m_.groupLink = qMax<qint64>(0, selectedTag(groupPopup)); });
}

void ClQuilBundle::prepare(const QList<Dict> &components)
{
    // While this is set calcVk returns at once, so no half-filled row is read into the state.
    filling_ = true;
    m_ = MixtureState();
    const Array articles = ClArtikel::adr4c()->data();
    for (int i = 0; i < kMixtureComponents; ++i) {
        QComboBox *p = componentPopups[size_t(i)];
        // Silences the menu while it is cleared and refilled; the block ends with each pass of the
        // loop.
        const QSignalBlocker block(p);
        p->clear();
        p->addItem(QStringLiteral("–"), qint64(-1));
        // Components beyond the fifth are ignored, and rows without one get a null article, which
        // means unused.
        const Dict chosen = i < components.size() ? components.at(i) : Dict();
        for (qsizetype a = 0; a < articles.count(); ++a) {
            const Dict article = articles.at(a).toDict();
            if (dicBool(article, artkey::kDeleted))
                continue;
            // The tag is the article's index in the store, not its place in the menu, as deleted
            // articles are left out. With index 1 deleted, the entries after the dash carry the
            // tags 0, 2, 3. quilPopupChanged looks the article up by this tag, so the store must
            // keep its order while the dialog is open.
            p->addItem(fmt("%@ %@", dicString(article, artkey::kNr), dicString(article, artkey::kBezeich)), qint64(a));
            if (chosen && article.identity() == chosen.identity())
                p->setCurrentIndex(p->count() - 1);
        }
        m_.components[size_t(i)].article = chosen;
        percentFields[size_t(i)]->clear();
        // Reads the article from m_, so it must come after the assignment above.
        setPriceMenu(i);
    }
    {
        const QSignalBlocker block(groupPopup);
        groupPopup->clear();
        groupPopup->addItem(QStringLiteral("Keine Artikelgruppe"), qint64(-1));
        for (const Value &v : ClArtikel::adr4c()->groupArray().items())
            if (!dicBool(v.toDict(), artkey::kDeleted))
                groupPopup->addItem(dicString(v.toDict(), QStringLiteral("Name")), dicLong(v.toDict(), artkey::kLink));
        sortChoices(groupPopup, 1);
    }
    // Shows the proposal unchanged, so the first readFields finds it equal to m_.name and records
    // no own name.
    nameField->setText(m_.name);
    // Must be lifted before the call below, which would otherwise do nothing and leave the sizes
    // without prices.
    filling_ = false;
    calcVk();
}

bool ClQuilBundle::editQuilBundle(const QList<Dict> &components)
{
    prepare(components);
    return openDialog(true) == ExitOk;
}

// Rebuilds the price menu and the purchase price of row i from the article in m_, dropping a
// purchase price typed for the previous article. The caller has to set the article first and
// recalculate afterwards.
void ClQuilBundle::setPriceMenu(int i)
{
    QComboBox *p = pricePopups[size_t(i)];
    const QSignalBlocker block(p);
    p->clear();
    const Dict article = m_.components[size_t(i)].article;
    // Without an article the menu stays empty and the purchase field blank; readFields turns these
    // into kNoQuantity and 0.
    if (!article) {
        purchaseFields[size_t(i)]->clear();
        return;
    }
    for (const auto &[title, tag] : mixturePriceChoices(article, saveNettoCheck->isChecked()))
        p->addItem(title, tag);
    setFieldAmount(purchaseFields[size_t(i)], mixturePurchase(article));
}

void ClQuilBundle::quilPopupChanged(int i)
{
    const qint64 tag = selectedTag(componentPopups[size_t(i)]);
    const Array articles = ClArtikel::adr4c()->data();
    // The dash's tag -1, or an index past the end of the store, gives a null article and so
    // switches the component off.
    m_.components[size_t(i)].article = tag >= 0 && tag < articles.count() ? articles.at(tag).toDict() : Dict();
    setPriceMenu(i);
    calcVk();
}

bool ClQuilBundle::readFields()
{
    // Read into a copy: a refused field leaves the dialog's figures as they were.
    MixtureState read = m_;
    for (int i = 0; i < kMixtureComponents; ++i) {
        MixtureComponent &c = read.components[size_t(i)];
        const QString n = QString::number(i + 1);
        // The third component takes the rest; its field only shows it.
        if (i != 2) {
            const std::optional<qint64> percent =
                typedValue(percentFields[size_t(i)], HundredthsKind::Percent, QStringLiteral("% Komponente ") + n);
            if (!percent)
                return false;
            // The parser answers in hundredths, the state holds percent: a typed 12,5 arrives as
            // 1250 and is stored as 12.5.
            c.percent = double(*percent) / 100.0;
        }
        // An empty menu has no tag to read. It must not count as 0, because 0 is a real choice,
        // the component without charge.
        c.priceTag = pricePopups[size_t(i)]->count() > 0 ? selectedTag(pricePopups[size_t(i)]) : kNoQuantity;
        const std::optional<Amount> purchase = typedValue(purchaseFields[size_t(i)], HundredthsKind::MoneyAmount,
                                                          QStringLiteral("EK pro Liter Komponente ") + n);
        if (!purchase)
            return false;
        c.purchase = *purchase;
    }
    const std::optional<Quantity> free =
        typedValue(freeSizeField, HundredthsKind::PieceQuantity, QStringLiteral("Freie Größe (l)"));
    // Only read when the free size was accepted, so one confirmation never raises two boxes.
    const std::optional<qint64> margin =
        free ? typedValue(marginField, HundredthsKind::Percent, QStringLiteral("Marge %")) : std::nullopt;
    if (!free || !margin)
        return false;
    for (int s = 0; s < kMixtureSizes; ++s) {
        const std::optional<Amount> sale =
            typedValue(saleFields[size_t(s)], HundredthsKind::MoneyAmount,
                       QStringLiteral("Verkaufspreis ") + QString::fromLatin1(kSizeTitles[s]));
        if (!sale)
            return false;
        read.salePrice[size_t(s)] = *sale;
    }
    // Every field that can be refused has been read by now; what follows cannot fail, so m_ is
    // never left half updated.
    m_ = read;
    // An empty, zero or negative size falls back to 99 litres, the default of MixtureState; 250
    // hundredths become 2.5 litres.
    m_.litres[kFreeSize] = *free > 0 ? double(*free) / 100.0 : 99.0;
    m_.margin = *margin;
    // The designation is proposed from the components; one typed over it stays.
    m_.ownName = nameField->text() == m_.name ? QString() : nameField->text();
    m_.prefix = prefixField->text().trimmed();
    m_.container = kanisterCheck->isChecked();
    m_.tap = hahnCheck->isChecked();
    m_.postage = portoCheck->isChecked();
    m_.netPrices = saveNettoCheck->isChecked();
    for (int s = 0; s < kMixtureSizes; ++s) {
        m_.create[size_t(s)] = createChecks[size_t(s)]->isChecked();
        m_.articleNr[size_t(s)] = numberFields[size_t(s)]->text().trimmed();
    }
    return true;
}

void ClQuilBundle::showState()
{
    // Index 2 is the component that takes the rest, so its percentage is the only one written
    // back; the others stay as typed.
    percentFields[2]->setText(decimalText(m_.components[2].percent));
    for (int s = 0; s < kMixtureSizes; ++s) {
        setFieldAmount(saleFields[size_t(s)], m_.salePrice[size_t(s)]);
        profitTexts[size_t(s)]->setText(m_.profitText[size_t(s)]);
        numberFields[size_t(s)]->setText(m_.articleNr[size_t(s)]);
    }
    nameField->setText(m_.ownName.isEmpty() ? m_.name : m_.ownName);
}

void ClQuilBundle::calcVk()
{
    // The guard is tested first, so a call during prepare neither reads fields nor raises a box.
    if (filling_ || !readFields())
        return;
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    orv::calcVk(m_);
    showState();
}

void ClQuilBundle::calcGewinn()
{
    // Stopping here leaves the refused text in its field for correction, as showState does not
    // run.
    if (!readFields())
        return;
    orv::calcGewinn(m_);
    showState();
}

void ClQuilBundle::setGewinnProz()
{
    if (!readFields())
        return;
    // Works on the margin just read, in hundredths of a percent: 20 % is 2000.
    orv::setGewinnProz(m_);
    showState();
}

void ClQuilBundle::ok()
{
    // A typo still being typed keeps the dialog open: no bundle is priced from it.
    if (!readFields())
        return;
    // Runs before the base class ends the dialog, so the articles exist when editQuilBundle
    // returns true.
    createMixtureBundles(m_);
    ClDialog::ok();
}

} // namespace orv
