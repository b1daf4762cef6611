#pragma once
// The pick list of a print job's papers, rolls and sublimation media: the
// articles of the article store that carry the kind flag of the pick (roll
// or sheet for inkjet, digital paper for laser, medium), searched by their
// description. A click takes the article and closes the list. Opened by
// the calculation dialog's paper buttons.

#include "framework/ui/ClListbox.h"
#include "modules/printjob/PrintJobArticles.h"

class QCheckBox;

namespace orv {

class ClPramselPapierBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClPramselPapierBox(QWidget *parent = nullptr);

    QCheckBox *showInaktiveCheck = nullptr;

    // The cover or single print's paper; the inner part's and the
    // separation paper (never sheet paper); the medium. 0 when an article
    // was taken (artklDic), else the list's exit code.
    int openUPapierBox(bool inkjet, bool bogen);
    int openIPapierBox(bool inkjet);
    int openTPapierBox(bool inkjet);
    int openSubMedBox(bool inkjet);
    Dict artklDic() const { return pick_; }

    // Shows the list in the mode without running it (the open calls do both).
    void prepare(PaperMode mode);
    void showInaktive(bool on);

    QList<ColumnDef> tableColumns() const override;
    QVariant objectValue(const QString &ident, qsizetype row) const override;
    bool shouldEditTableColumn(const QString &, qsizetype) const override { return false; }
    bool compareStringWithPart(const Dict &record, const QString &word) const override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() const override;
    QStringList toolbarAllowedItemIdentifiers() const override;
    void singleClick(QMouseEvent *event) override;
    void takeEntry(QObject *sender) override;
    // The articles are the store's own records: taking one changes nothing.
    void ok() override;

protected:
    void fillDisp() override;

private:
    int openPaper(PaperMode mode);
    void takeRow(qsizetype row);

    PaperMode mode_ = PaperMode::Digital;
    Dict pick_;
};

} // namespace orv
