#pragma once
// What an optional part of the program adds to the article editor: a box of
// check boxes of its own on the page of the article's details, under the
// publisher's fields. A module registers its section once at start-up
// (addEditArtikelSection); every article editor made afterwards builds one
// of each, in the order of registration. The editor itself names no module.

#include "core/record/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QGridLayout;
class QWidget;

namespace orv {

// Check boxes in rows of four, each stored under its key as true or false
// whenever the editor takes its fields back (shown or not). The box shows
// for a priced article while its trade module is on.
class EditArtikelSection {
public:
    EditArtikelSection(QWidget *page, const char *boxName, const char *module);
    EditArtikelSection(const EditArtikelSection &) = delete;
    EditArtikelSection &operator=(const EditArtikelSection &) = delete;

    // The box; the page it was made on owns it.
    QWidget *box() const { return box_; }
    bool moduleOn() const;
    // Fills the checks when the editor shows an article.
    void show(const Dict &article) const;
    // The checks back into the article.
    void take(const Dict &article) const;

    // A check of the box, made by the module when it makes the section.
    QCheckBox *checkRow(const char *outlet, const QString &key, const QString &title);

private:
    struct Check {
        QCheckBox *check;
        QString key;
    };
    QWidget *box_;
    QGridLayout *grid_;
    const char *module_;
    std::vector<Check> checks_;
};

using EditArtikelSectionMaker = std::function<std::unique_ptr<EditArtikelSection>(QWidget *page)>;
// A second registration under the same name replaces the first (the
// start-up runs again in one process in the tests).
void addEditArtikelSection(const QString &name, EditArtikelSectionMaker make);
std::vector<std::unique_ptr<EditArtikelSection>> makeEditArtikelSections(QWidget *page);

} // namespace orv
