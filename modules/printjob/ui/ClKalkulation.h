#pragma once
// The print-job calculation dialog: one print-job line of a document
// (inkjet, digital or laser) with its job parameters, papers, colours,
// finishing, printer and inks, and the calculation's consumed articles and
// prices. It edits the line in place; Cancel puts back the copy taken at
// opening, OK keeps the edits (with Option the line keeps the gross price
// it had) and marks the document changed. Opened by the document window
// and the line editor through the documents' hook that installPrintJob sets.

#include "framework/ui/ClDialog.h"
#include "modules/printjob/PrintJobCalc.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace orv {

class ClFaktur;

class ClKalkulation : public ClDialog {
    Q_OBJECT
public:
    explicit ClKalkulation(ClFaktur *documents, QWidget *parent = nullptr);

    // Prepares the dialog on the line (false when there is none) and runs
    // it modally; true when confirmed.
    bool prepare(qint64 fPos, qint64 index);
    bool openKalkulation(qint64 fPos, qint64 index);

    // ---- actions ----
    void berechnen();
    void calcVLF();
    void setFields();
    void setHidden();
    void setDruckerMenu();
    void druckerAnpassen();
    void changeDrucker(qint64 printerIndex);
    void tintenListbox();
    void EVListbox(bool external);
    void openPaperBox(const QString &key);
    void changePaper(const QString &key);
    void changeOrientation();
    void changeTrennen();
    void changeUmfang();
    void changeType();
    void changeFarbe(QComboBox *popup);
    void changeVeredeln();
    void setEinheit();
    void calcNutzen();
    void ok() override;
    void cancel() override;
    // The line as it was opened or not: the windows the calculation opens
    // (colours, finishing) change it without a field of its own changing.
    bool inputChanged() const override;

    // The pop-ups, fields and boxes by the line key they edit.
    QComboBox *popup(const QString &key) const { return popups_.value(key); }
    QLineEdit *field(const QString &key) const { return fields_.value(key); }
    QCheckBox *check(const QString &key) const { return checks_.value(key); }

    // ---- outlets ----
    QComboBox *jobTypePopup = nullptr;
    QComboBox *druckerPopup = nullptr;
    QComboBox *einheitPopup = nullptr;
    QLabel *druckerLabel = nullptr, *versionenLabel = nullptr, *broBogenLabel = nullptr;
    QLabel *restText = nullptr, *qmText = nullptr, *einheitText = nullptr;
    QLabel *nettoTxt = nullptr, *bruttoTxt = nullptr, *einzelNettoTxt = nullptr, *einzelBruttoTxt = nullptr;
    QLabel *ekTxt = nullptr, *gewinnTxt = nullptr, *gewinnProzTxt = nullptr;
    QPushButton *tintenButton = nullptr, *trennPapierButton = nullptr;
    QGroupBox *umschlagBox = nullptr, *innenBox = nullptr, *mittelBox = nullptr;
    QTextEdit *beschreibungView = nullptr;
    QListWidget *displayTable = nullptr;
    // The labels that come and go with their fields, by the field's key.
    QHash<QString, QLabel *> labels;

    bool inkjet() const { return inkjet_; }
    const PrintJobResult &result() const { return result_; }

private:
    void build();
    QLineEdit *addField(const QString &key);
    QCheckBox *addCheck(const QString &key, const QString &title);
    QComboBox *addPopup(const QString &key);
    void setPapierSubMedPopup(const QString &key);
    void fillColourPopup(QComboBox *p);
    void collectFields();
    void showResult();
    PrintJobDocument document() const;
    QString coverPaperKey() const;

    ClFaktur *documents_;
    qint64 fPos_ = -1;
    qint64 index_ = -1;
    Dict faktDic_;
    Dict line_;
    Dict copy_;
    Amount grossAtOpening_ = 0;
    bool inkjet_ = false;
    bool sheet_ = false;
    bool filling_ = false;
    PrintJobResult result_;
    QHash<QString, QLineEdit *> fields_;
    QHash<QString, QCheckBox *> checks_;
    QHash<QString, QComboBox *> popups_;
    QHash<QString, QWidget *> paperRows_; // a paper pop-up with its button
};

} // namespace orv
