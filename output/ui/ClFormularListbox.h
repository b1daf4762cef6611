#pragma once
// The list of the document print formats ("FormularFormatArray" of the
// document store) for one document kind at a time: the formats' names (or
// their per-kind names), the page graphics of the kind (mode and own PDF
// for page 1 and for pages 2 to n) and the firm's default graphics.
// Creating, renaming, duplicating, reordering and deleting formats (not
// the last one, nor one a document uses); editing a kind's text opens the
// text editor. Opened from the window menu and from the document window.

#include "framework/ui/ClListbox.h"

#include <functional>

class QCheckBox;
class QLineEdit;

namespace orv {

class ClFormularListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClFormularListbox(QWidget *parent = nullptr);

    // Asks for a PDF file (title) and gives its path, or empty when
    // cancelled; a QFileDialog with a "*.pdf" filter unless a test sets it.
    std::function<QString(const QString &title)> choosePdf;
    // Told when the window closes after changes: the document window
    // rebuilds its format menu.
    std::function<void()> formatsChanged;

    int formularArt = 0;
    QComboBox *formArtPopup = nullptr;
    QCheckBox *useGrafik1Check = nullptr;
    QCheckBox *useGrafik2Check = nullptr;
    QPushButton *chooseGrafik1Button = nullptr;
    QPushButton *chooseGrafik2Button = nullptr;
    QLineEdit *grafikPath1Field = nullptr;
    QLineEdit *grafikPath2Field = nullptr;
    QCheckBox *ownKindNameCheck = nullptr;
    QCheckBox *noPrintLogoCheck = nullptr;

    void openFormateBox(int kind);

    void newEntry(QObject *sender) override;
    void editEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void changeUseGrafik(int which);
    void chooseGrafik(int which);
    void changeFormArt(int kind);
    void changeOwnKindName();
    void changeNoPrintLogo();
    void markFormatChanged(const Dict &format);
    void showInfoline() override;
    bool windowShouldClose() override;

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellTextColor(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;

    // The kind entry of the format for the shown kind; none when its
    // "ArtArray" is too short.
    Dict kindEntry(const Dict &format) const;

private:
    void buildPanel();
    void showDefaultGraphics();
    void updateTitle();
    // Asks for the PDF of graphic 1 or 2 and stores it relative to the
    // data folder in the kind entry with mode 1; false when cancelled.
    bool chooseOwnGraphic(const Dict &format, int which, const QString &logPrefix);
    QString displayPath(const QString &path) const;
};

} // namespace orv
