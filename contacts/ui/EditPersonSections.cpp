/*
 * Builds a section's form rows and moves values between them and a contact record. The row methods
 * go through addField, which notes each input in fields_; shownFor, show and take then walk that
 * one list, so a row added by a module needs no further code. registered() holds the makers: they
 * must be added before makeEditPersonSections runs for an editor, which passes them its page.
 */
#include "contacts/ui/EditPersonSections.h"

#include "core/record/Accessors.h"
#include "core/ui/TradeModules.h"
#include "framework/ui/EditorFields.h"
#include "framework/ui/EditorSections.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>

namespace orv {

using namespace editorfields;

namespace {

EditorSections<EditPersonSection> &registered()
{
    // Created at the first call, so a registration made during start-up finds it ready whatever
    // the order of global objects.
    static EditorSections<EditPersonSection> sections;
    return sections;
}

} // namespace

void addEditPersonSection(const QString &name, EditPersonSectionMaker make) { registered().add(name, std::move(make)); }

std::vector<std::unique_ptr<EditPersonSection>> makeEditPersonSections(QWidget *page)
{
    return registered().make(page);
}

// form_ is built on box_, so box_ has to stay declared before it. module_ keeps just the pointer:
// the text must outlive the section.
EditPersonSection::EditPersonSection(QWidget *page, const QString &title, const char *module)
    : box_(new QGroupBox(title, page)), form_(new QFormLayout(box_)), module_(module)
{}

bool EditPersonSection::shownFor(const Dict &person) const
{
    if (tradeModuleOn(module_))
        return true;
    for (const Field &f : fields_)
        if (dicHas(person, f.key))
            return true;
    return false;
}

void EditPersonSection::show(const Dict &person)
{
    for (const Field &f : fields_) {
        if (f.number)
            showNumber(f.edit, dicLong(person, f.key));
        else
            f.edit->setText(dicString(person, f.key));
    }
}

void EditPersonSection::take(const Dict &person) const
{
    for (const Field &f : fields_) {
        // Text that is no whole number, an empty field included, reads as 0: "42" gives 42, "4x"
        // gives 0.
        if (f.number)
            setDicLong(person, f.key, f.edit->text().toLongLong());
        else
            setDicText(person, f.key, f.edit->text(), true);
    }
}

QLineEdit *EditPersonSection::addField(QWidget *parent, const char *outlet, const QString &key, bool number)
{
    QLineEdit *edit = number ? numberField(parent, outlet) : lineField(parent, outlet);
    fields_.push_back({edit, key, number});
    return edit;
}

QLineEdit *EditPersonSection::numberRow(const char *outlet, const QString &key, const QString &label)
{
    QLineEdit *edit = addField(box_, outlet, key, true);
    form_->addRow(label, edit);
    return edit;
}

QLineEdit *EditPersonSection::textRow(const char *outlet, const QString &key, const QString &label)
{
    QLineEdit *edit = addField(box_, outlet, key, false);
    form_->addRow(label, edit);
    return edit;
}

void EditPersonSection::textsRow(const QString &label, const std::vector<std::pair<const char *, QString>> &fields)
{
    auto *row = new QWidget(box_);
    auto *layout = new QHBoxLayout(row);
    // Without margins the fields line up with those of the single rows.
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &[outlet, key] : fields)
        layout->addWidget(addField(row, outlet, key, false));
    form_->addRow(label, row);
}

} // namespace orv
