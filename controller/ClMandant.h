#pragma once
// The add-firm dialog: names a new entry of the firm list and gives it its
// data folder, either a new sub-folder of the current firm's data folder
// named after the firm (OK) or an existing data folder (the folder
// button). Run by the firm list editor for the entry it just made.

#include "framework/ui/ClDialog.h"

class QLineEdit;
class QPushButton;

namespace orv {

class ClMandant : public ClDialog {
    Q_OBJECT
public:
    explicit ClMandant(QWidget *parent = nullptr);

    QLineEdit *nameField = nullptr;
    QPushButton *chooseFolderButton = nullptr;
    QString newMandantPath;

    // Runs the dialog modally on the entry; the exit code.
    int openMandant(const Dict &entry);
    // A new firm in a new sub-folder named after it.
    void ok() override;
    // A firm whose data folder exists already.
    void chooseFolder();
    // Writes "Path" and "Name" into the entry.
    void addMandant();
};

} // namespace orv
