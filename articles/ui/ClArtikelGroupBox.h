#pragma once
// The article groups (the "GroupArray" of the article root) with their
// conditions and combinations: opened from the article list's group filter
// to choose groups, and to assign groups. New and changed groups are
// marked for the other stations, deleted ones only flagged.

#include "framework/ui/ClEditCondition.h"
#include "framework/ui/ClGroupListbox.h"

namespace orv {

class ClArtikel;

// The condition dialog of an article group: the article values a
// condition can test.
class ClEditArtklCondition : public ClEditCondition {
    Q_OBJECT
public:
    explicit ClEditArtklCondition(QWidget *parent = nullptr);
};

class ClArtikelGroupBox : public ClGroupListbox {
    Q_OBJECT
public:
    explicit ClArtikelGroupBox(ClArtikel *store, QWidget *parent = nullptr);

    // hide: opened to assign groups to one article (no filter mode shown).
    // 0 after OK, 1 after Cancel.
    int openArtklGroupBox(const Array &groups, bool hide);
    void ok() override;

private:
    ClArtikel *artikel_;
};

} // namespace orv
