/*
 * Keeps the makers of optional editor sections in one registry and runs them for each page that
 * asks. A section adds its checks through checkRow, and show and take then walk that same list to
 * move their states between the record and the boxes.
 */
#include "articles/ui/EditArtikelSections.h"

#include "core/record/Accessors.h"
#include "core/ui/TradeModules.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/EditorSections.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QWidget>
#include <utility>

namespace orv {

using namespace editorfields;

namespace {

// A static inside the function is built on first use, so a module can register at start-up without
// depending on the order in which files are initialised.
EditorSections<EditArtikelSection> &registeredArtikelSections()
{
    static EditorSections<EditArtikelSection> sections;
    return sections;
}

constexpr int kChecksPerRow = 4;

} // namespace

void addEditArtikelSection(const QString &name, EditArtikelSectionMaker make)
{
    registeredArtikelSections().add(name, std::move(make));
}

std::vector<std::unique_ptr<EditArtikelSection>> makeEditArtikelSections(QWidget *page)
{
    return registeredArtikelSections().make(page);
}

EditArtikelSection::EditArtikelSection(QWidget *page, const char *boxName, const char *module)
    : box_(new QWidget(page)), grid_(new QGridLayout(box_)), module_(module)
{
    box_->setObjectName(QString::fromLatin1(boxName));
}

bool EditArtikelSection::moduleOn() const { return tradeModuleOn(module_); }

void EditArtikelSection::show(const Dict &article) const
{
    for (const Check &c : checks_)
        c.check->setChecked(dicBool(article, c.key));
}

void EditArtikelSection::take(const Dict &article) const
{
    for (const Check &c : checks_)
        setDicBool(article, c.key, c.check->isChecked());
}

QCheckBox *EditArtikelSection::checkRow(const char *outlet, const QString &key, const QString &title)
{
    QCheckBox *check = checkField(box_, outlet, title);
    // The number of checks so far gives the cell, so it is read before the new one is added: the
    // fifth check has index 4 and goes to row 1, column 0.
    const int at = int(checks_.size());
    grid_->addWidget(check, at / kChecksPerRow, at % kChecksPerRow);
    checks_.push_back({check, key});
    return check;
}

} // namespace orv
