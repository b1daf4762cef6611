/*
 * Asks for the name and data folder of a new firm and writes both into the list entry given to
 * openMandant. There are two ways to finish: ok() derives a sub-folder from the typed name, and
 * chooseFolder() takes an existing folder. Both set newMandantPath, end the dialog and then call
 * addMandant, which relies on that path being set. Input that is refused leaves the dialog open
 * for another try.
 */
#include "controller/ClMandant.h"

#include "controller/ClOrVi.h"
#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/FileOps.h"
#include "core/record/Accessors.h"
#include "core/text/Format.h"
#include "core/ui/Panels.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace orv {

ClMandant::ClMandant(QWidget *parent) : ClDialog(QStringLiteral("MandantDialog"), parent)
{
    setWindowTitle(QStringLiteral("Neuer Mandant"));
    fields()->addWidget(new QLabel(QStringLiteral("Name des Mandanten:"), this));
    nameField = new QLineEdit(this);
    nameField->setObjectName(QStringLiteral("nameField"));
    fields()->addWidget(nameField);
    fields()->addWidget(new QLabel(QStringLiteral("OK legt einen neuen Daten-Ordner mit diesem Namen im Ordner des "
                                                  "aktuellen Mandanten an."),
                                   this));
    chooseFolderButton = new QPushButton(QStringLiteral("Vorhandenen Daten-Ordner wählen …"), this);
    chooseFolderButton->setObjectName(QStringLiteral("chooseFolder"));
    auto *row = new QHBoxLayout;
    row->addWidget(chooseFolderButton);
    row->addStretch();
    fields()->addLayout(row);
    connect(chooseFolderButton, &QPushButton::clicked, this, [this] { chooseFolder(); });
}

int ClMandant::openMandant(const Dict &entry)
{
    // Kept for addMandant, which writes the path and name into it once a folder is settled.
    aktDic = entry;
    // The dialog object can be run again, so a path or name from an earlier run must not carry
    // over.
    newMandantPath.clear();
    nameField->clear();
    // The name is what the user types first.
    nameField->setFocus(Qt::OtherFocusReason);
    return openDialog(true);
}

void ClMandant::ok()
{
    const QString name = nameField->text().trimmed();
    if (name.isEmpty()) {
        errorBox(QStringLiteral("||Name des Mandanten fehlt!"));
        return;
    }
    // The name becomes a folder name: it must stay inside the current
    // firm's folder.
    if (name == QLatin1String(".") || name.contains(u'/') || !joinOutsideName(g.dataFolder, name)) {
        // A single dot would mean the current firm's own folder, and a slash would lead to a
        // nested path instead of one folder name.
        errorBox(fmt("||Der Name \"%@\" kann nicht als Ordnername verwendet werden.", name));
        return;
    }
    newMandantPath = subFolder(g.dataFolder, name, true);
    // Success is judged by whether the folder is there afterwards, not by a result of the call.
    if (!QFileInfo(newMandantPath).isDir()) {
        errorBox(fmt("Der Ordner|%@|kann nicht angelegt werden.", newMandantPath));
        return;
    }
    ClDialog::ok();
    addMandant();
}

void ClMandant::chooseFolder()
{
    const std::optional<QString> folder =
        folderPanel(QStringLiteral("LastFolderDirectory"), fmt("Vorhandenen %@-Daten-Ordner auswählen", g.progName));
    // A cancelled panel gives no folder; the dialog stays open and the entry untouched.
    if (!folder)
        return;
    newMandantPath = *folder;
    ClDialog::ok();
    addMandant();
}

void ClMandant::addMandant()
{
    QString name = nameField->text().trimmed();
    // Only the folder button can get here without a name, since ok() refuses an empty one.
    // Choosing /data/Nord then names the firm Nord.
    if (name.isEmpty())
        name = QDir(newMandantPath).dirName();
    setDicText(aktDic, QStringLiteral("Path"), newMandantPath, true);
    setDicText(aktDic, QStringLiteral("Name"), name, true);
}

} // namespace orv
