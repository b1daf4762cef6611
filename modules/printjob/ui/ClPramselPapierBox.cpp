/*
 * Runs a pick list over the article store and hands back one record. Each open call turns its
 * arguments into a PaperMode; prepare keeps that mode, clears the last pick and loads the store,
 * and fillDisp lets through the articles that suit the mode. A click or takeEntry reaches takeRow,
 * which stores the record in pick_ and closes the list. openPaper then judges the run by pick_, so
 * prepare has to clear it first.
 */
#include "modules/printjob/ui/ClPramselPapierBox.h"

#include "articles/ArtikelRecord.h"
#include "articles/ClArtikel.h"
#include "core/money/AmountText.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"

#include <QCheckBox>
#include <QPushButton>

namespace orv {

ClPramselPapierBox::ClPramselPapierBox(QWidget *parent) : ClListbox(QStringLiteral("PramselPapierBox"), parent)
{
    noSort = true;
    noCancel = true;
    dropInputAtStop(QStringLiteral("wählt nur ein Papier für die Kalkulation; getippt wird eine Suche"));
    // iniToolbar puts this check box into the toolbar, so it has to exist before the toolbar is
    // built.
    showInaktiveCheck = new QCheckBox(QStringLiteral("Inaktive zeigen"), this);
    showInaktiveCheck->setObjectName(QStringLiteral("showInaktiveCheck"));
    awakeFromNib();
    cancelButton->hide();
    connect(showInaktiveCheck, &QCheckBox::toggled, this, [this](bool on) { showInaktive(on); });
}

void ClPramselPapierBox::iniToolbar()
{
    ClListbox::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("CheckBoxes"), QStringLiteral("Anzeige"),
                QStringLiteral("Anzeige Schalter"), QIcon(), showInaktiveCheck, nullptr);
}

QStringList ClPramselPapierBox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("Searchfield"), QStringLiteral("CheckBoxes")};
}

QStringList ClPramselPapierBox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() + QStringList{QStringLiteral("Space"), QStringLiteral("FlexibleSpace")};
}

QList<ColumnDef> ClPramselPapierBox::tableColumns() const
{
    return {{artkey::kNr, QStringLiteral("Artikelnr."), true, 100},
            {artkey::kBezeich, QStringLiteral("Bezeichnung"), true, 260},
            {artkey::kBestand, QStringLiteral("Bestand"), true, 70}};
}

QVariant ClPramselPapierBox::objectValue(const QString &ident, qsizetype row) const
{
    if (ident == artkey::kBestand)
        return quantityText(dicLong(rowRecord(row), artkey::kBestand));
    return ClListbox::objectValue(ident, row);
}

bool ClPramselPapierBox::compareStringWithPart(const Dict &record, const QString &word) const
{
    // An empty word matches every record; otherwise the description alone is compared, ignoring
    // case, so the article number is not searched.
    return word.isEmpty() || dicString(record, artkey::kBezeich).contains(word, Qt::CaseInsensitive);
}

void ClPramselPapierBox::fillDisp()
{
    for (const Value &v : data().items()) {
        const Dict a = v.toDict();
        if (articleShown(a) && paperMatches(a, mode_))
            addIfSearched(a);
    }
}

void ClPramselPapierBox::prepare(PaperMode mode)
{
    mode_ = mode;
    pick_ = Dict();
    store()->setData(ClArtikel::adr4c()->data());
    setWindowTitle(mode == PaperMode::Medium ? QStringLiteral("Sublimationsmedium") : QStringLiteral("Papiersorte"));
    // Without the blocker, setChecked would emit toggled, and showInaktive would write the
    // preference back and recalculate the list in the middle of the preparation.
    const QSignalBlocker block(showInaktiveCheck);
    showInaktiveCheck->setChecked(prefBool(QStringLiteral("ShowInaktiveArtikel"), false));
}

int ClPramselPapierBox::openPaper(PaperMode mode)
{
    prepare(mode);
    const int exit = openListbox(ClArtikel::adr4c()->data());
    // The pick decides, not the exit code: closed without a pick, exit code 0 becomes 1, while a
    // code such as 3 is passed on.
    return pick_ ? 0 : (exit == 0 ? 1 : exit);
}

int ClPramselPapierBox::openUPapierBox(bool inkjet, bool bogen) { return openPaper(paperMode(false, inkjet, bogen)); }
int ClPramselPapierBox::openIPapierBox(bool inkjet) { return openPaper(paperMode(false, inkjet, false)); }
int ClPramselPapierBox::openTPapierBox(bool inkjet) { return openPaper(paperMode(false, inkjet, false)); }
int ClPramselPapierBox::openSubMedBox(bool inkjet) { return openPaper(paperMode(true, inkjet, false)); }

void ClPramselPapierBox::showInaktive(bool on)
{
    // prepare reads this preference back, so the choice carries over to the next opening.
    setPrefBool(QStringLiteral("ShowInaktiveArtikel"), on);
    calcDisp(1);
}

void ClPramselPapierBox::takeRow(qsizetype row)
{
    const Dict a = rowRecord(row);
    if (!a)
        return;
    pick_ = a;
    ok();
}

void ClPramselPapierBox::singleClick(QMouseEvent *)
{
    const QList<qsizetype> rows = selectedRows();
    // A click that leaves several rows selected takes nothing; takeEntry uses the first of them
    // instead.
    if (rows.size() == 1)
        takeRow(rows.constFirst());
}

void ClPramselPapierBox::takeEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (!rows.isEmpty())
        takeRow(rows.constFirst());
}

void ClPramselPapierBox::ok()
{
    // Replaces the base class's ok. takeRow sets pick_ beforehand; otherwise openPaper reports 1
    // in spite of this 0.
    exitButton = 0;
    close();
}

} // namespace orv
