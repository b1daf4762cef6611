#pragma once
// The small lists of one article and of the article file: the units
// offered for an article ("EinheitArray" of the article root), the
// websites of an article ("WebsiteArray": "Name" and "Website", both edited
// in the table) and its info texts (`ArtklTextArray`, at least one stays).

#include "framework/ui/ClListbox.h"

namespace orv {

class ClArtikel;

class ClArtikelEinheit : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtikelEinheit(ClArtikel *store, QWidget *parent = nullptr);
    void ok() override;

private:
    ClArtikel *artikel_;
};

class ClWebsites : public ClListbox {
    Q_OBJECT
public:
    explicit ClWebsites(ClArtikel *store, QWidget *parent = nullptr);
    QList<ColumnDef> tableColumns() const override;
    // True when the list was left other than with OK.
    bool openWebsiteBox(const Array &websites);
    void newEntry(QObject *sender) override;
    void ok() override;

private:
    ClArtikel *artikel_;
};

class ClArtklTextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClArtklTextListbox(QWidget *parent = nullptr);
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    // edit: start editing the last entry's name. True when left other than with OK.
    bool openArtklTextBox(const Array &texts, bool edit);
};

} // namespace orv
