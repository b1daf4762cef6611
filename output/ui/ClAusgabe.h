#pragma once
// The list output of every record list ("Listenausgabe"): the output
// formats of one list ("FormateDic"/"Formate" of the list's root), the
// choice of a format and of the records (a from–to range of the displayed
// rows, or only the marked ones), label sheets for contacts, and printing,
// the preview and writing a text file in one of five encodings. The list
// windows open it through the main controller; one instance serves them
// all, one list at a time.

#include "framework/ui/ClListbox.h"
#include "output/ui/ClGraphic.h"
#include "output/lists/ListOutput.h"

#include <QPointer>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orv {


class ClAusgabe : public ClListbox {
    Q_OBJECT
public:
    explicit ClAusgabe(QWidget *parent = nullptr);
    ~ClAusgabe() override;

    // Opens the dialog on the formats of the list's root dictionary; w is
    // the store descriptor of a list of fixed records (or none).
    void openListenausgabeBox(StoreDesc *w, ClBase *list, const QString &header, const Dict &listRoot);

    // ---- outlets ----
    QCheckBox *bereichButton = nullptr;
    QLineEdit *vonField = nullptr;
    QLineEdit *bisField = nullptr;
    QLineEdit *startFeldField = nullptr;
    QLabel *startFeldLabel = nullptr;
    // Which records the output takes: the marked ones or the range.
    QLabel *auswahlTxt = nullptr;

    // The save panels: (folder key, title, proposed name, start folder) →
    // the chosen path. Qt's own panel unless a test sets it.
    std::function<std::optional<QString>(const QString &key, const QString &title, const QString &name,
                                         const QString &folder)>
        chooseFile;

    // ---- actions ----
    void print(QObject *sender) override;
    void takeEntry(QObject *sender) override;
    void inDatei();
    void vorschau();
    void editEntry(QObject *sender) override;
    void deleteEntry(QObject *sender) override;
    void doubleClick(QObject *sender) override;
    void newEntry(QObject *sender) override;
    void duplizieren(QObject *sender) override;
    // Reads the range and opens the format: false after the box when the
    // range is wrong or the format cannot be opened.
    bool setBereich();
    // Places the records; how many were output.
    qint64 draw();

    // The rows of the last output and the preview that shows them.
    const OutputState &output() const { return o_; }
    ClGraphic *preview() const { return preview_; }
    ClBase *listWindow() const { return list_; }
    // The format of the selected row, else none.
    Dict currentFormat() const;

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    QVariant cellData(const QString &ident, qsizetype row, int role) const override;
    Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const override;
    bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role) override;
    bool shouldEditTableColumn(const QString &ident, qsizetype row) const override;
    bool setObjectValue(const QString &ident, qsizetype row, const QVariant &value) override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    void showInfoline() override;
    bool windowShouldClose() override;

private:
    void buildPanel();
    void updateTitle();
    void showChoice();
    void formatSelected();
    void markChanged(const Dict &format);
    ListRows listRows() const;

    QPointer<ClBase> list_;
    StoreDesc *w_ = nullptr;
    QString header_;
    Dict formateDic_;
    OutputState o_;
    ListOutputRange range_;
    QPointer<ClGraphic> preview_;
};

} // namespace orv
