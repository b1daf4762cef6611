#pragma once
// What an optional part of the program adds to the contact editor: a box of
// fields of its own on the page "Konditionen". A module registers its
// section once at start-up (addEditPersonSection); every contact editor
// made afterwards builds one of each, in the order of registration. The
// editor itself names no module.

#include "core/record/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QFormLayout;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace orv {

// A box of one-line text and whole-number fields, each stored under its
// key as the editor's own fields are (an empty field removes the key). It
// shows while its trade module is on, and for a contact that holds one of
// its values, so that nothing stored is hidden; a hidden box leaves the
// contact's keys as they are.
class EditPersonSection {
public:
    EditPersonSection(QWidget *page, const QString &title, const char *module);
    virtual ~EditPersonSection() = default;
    EditPersonSection(const EditPersonSection &) = delete;
    EditPersonSection &operator=(const EditPersonSection &) = delete;

    // The box; the page it was made on owns it.
    QGroupBox *box() const { return box_; }
    bool shownFor(const Dict &person) const;
    // Fills the fields when the editor shows a contact.
    virtual void show(const Dict &person);
    // The fields back into the contact.
    void take(const Dict &person) const;
    // The contact passed the editor's checks and is being saved.
    virtual void saved(const Dict &person) { (void)person; }

    // The box's rows, made by the module when it makes the section.
    QLineEdit *numberRow(const char *outlet, const QString &key, const QString &label);
    QLineEdit *textRow(const char *outlet, const QString &key, const QString &label);
    // Several text fields side by side on one row: outlet and key of each.
    void textsRow(const QString &label, const std::vector<std::pair<const char *, QString>> &fields);

private:
    struct Field {
        QLineEdit *edit;
        QString key;
        bool number;
    };
    QLineEdit *addField(QWidget *parent, const char *outlet, const QString &key, bool number);

    QGroupBox *box_;
    QFormLayout *form_;
    const char *module_;
    std::vector<Field> fields_;
};

using EditPersonSectionMaker = std::function<std::unique_ptr<EditPersonSection>(QWidget *page)>;
// A second registration under the same name replaces the first (the
// start-up runs again in one process in the tests).
void addEditPersonSection(const QString &name, EditPersonSectionMaker make);
std::vector<std::unique_ptr<EditPersonSection>> makeEditPersonSections(QWidget *page);

} // namespace orv
