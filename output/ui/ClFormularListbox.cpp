/*
 * Shows the print formats as a table for one document kind at a time, under a panel with the kind,
 * the default graphics and two options. formularArt decides which entry kindEntry takes out of a
 * format; the kind columns are read from and written to that entry, while the panel works on the
 * preferences. Edits of a kind entry end in markFormatChanged, which marks the record, the list
 * and the document store. openFormateBox sets the kind first and then loads the table. Other
 * windows hear of changes through formatsChanged, called on closing and after the editor has
 * handed over a text.
 */
#include "output/ui/ClFormularListbox.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/log/Protocol.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/record/RecordKeys.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "documents/ClFaktur.h"
#include "documents/FakturKinds.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "output/documents/FormularFormats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kFormatPos = QStringLiteral("Pos");
const QString kNameKey = QStringLiteral("Name");
const QString kFormatChangeTime = QStringLiteral("ChangeTime");
// The mode and path column idents are also the keys of the kind entry, so a cell's ident can be
// passed straight to dicLong or dicString.
const QString kMode1 = formular::kGrafik1Mode;
const QString kMode2 = formular::kGrafik2Mode;
const QString kPath1 = formular::kGrafik1Path;
const QString kPath2 = formular::kGrafik2Path;

QString pdfTitle(int which)
{
    return which == 1 ? QStringLiteral("Grafik für Seite 1 wählen") : QStringLiteral("Grafik für Seite 2 - n wählen");
}

// Undoes absoluteData. The folder is cut off as a plain prefix and later put back without adding a
// separator, so g.dataFolder has to end with one: "/data/" and "/data/logo.pdf" give "logo.pdf". A
// path outside the folder is returned unchanged.
QString graphicRelativeToData(const QString &path)
{
    if (!g.dataFolder.isEmpty() && path.startsWith(g.dataFolder))
        return path.mid(g.dataFolder.size());
    return path;
}

QString absoluteData(const QString &path)
{
    // An empty path stays empty, otherwise a format without a graphic would appear to name the
    // data folder itself.
    return path.isEmpty() || QFileInfo(path).isAbsolute() ? path : g.dataFolder + path;
}

// A file that cannot be opened counts as different, so copyIntoDataFolder moves on to the next
// name instead of reusing it.
bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a), fb(b);
    return fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly) && fa.readAll() == fb.readAll();
}

// Only files inside the data folder are drawn (a format goes to the other
// stations with its graphics' names): a PDF from elsewhere is copied in
// under its own name, numbered when another file has that name. Empty when
// the copy failed.
QString copyIntoDataFolder(const QString &path)
{
    if (const QString inside = graphicInsideDataFolder(path); !inside.isEmpty())
        return inside;
    const QFileInfo source(path);
    QString target = g.dataFolder + source.fileName();
    // Stops at the first free name or at a file with the same bytes, so choosing one PDF twice
    // makes no second copy. If "logo.pdf" exists with other content, "logo 2.pdf" is tried, then
    // "logo 3.pdf".
    for (int n = 2; QFileInfo::exists(target); ++n) {
        if (sameContent(target, path))
            return target;
        target = g.dataFolder + QStringLiteral("%1 %2.%3").arg(source.completeBaseName()).arg(n).arg(source.suffix());
    }
    // QFile::copy does not overwrite an existing file; the loop above has already found a free
    // name.
    if (!QFile::copy(path, target)) {
        errorBox(
            QStringLiteral("|Die Grafik „%1“ konnte nicht in den Datenordner kopiert werden.").arg(source.fileName()));
        return {};
    }
    return target;
}

// The folder is remembered only after a choice; a cancelled dialog gives an empty path and leaves
// the preference as it was.
QString pickPdf(const QString &title)
{
    const QString key = QStringLiteral("LastPDFDirectory");
    const QString path = QFileDialog::getOpenFileName(nullptr, title, prefObject(key, Value()).toString(),
                                                      QStringLiteral("PDF (*.pdf *.PDF)"));
    if (!path.isEmpty())
        setPrefObject(key, Value(QFileInfo(path).absolutePath()));
    return path;
}

bool isPathColumn(const QString &ident) { return ident == kPath1 || ident == kPath2; }
bool isModeColumn(const QString &ident) { return ident == kMode1 || ident == kMode2; }

} // namespace

ClFormularListbox::ClFormularListbox(QWidget *parent) : ClListbox(QStringLiteral("FormularBox"), parent)
{
    store()->setDeleteFlag = true;
    syncOrder = true;
    noModal = true;
    noCancel = true;
    // A default that can be replaced: both users of choosePdf test it first and treat an unset
    // function like a cancelled dialog.
    choosePdf = &pickPdf;
    awakeFromNib();
    // buildPanel inserts into the central widget's layout, so that widget has to exist before this
    // call.
    buildPanel();
    updateTitle();
}

void ClFormularListbox::buildPanel()
{
    auto *panel = new QWidget(this);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    formArtPopup = new QComboBox(panel);
    formArtPopup->setObjectName(QStringLiteral("formArtPopup"));
    const Array kinds = ClFaktur::adr4c()->formArtArray();
    // The kind number is stored as item data, and both the handler below and findData in
    // openFormateBox go by it rather than by the position in the popup.
    for (int k = 0; k < 12; ++k)
        formArtPopup->addItem(kindName(kinds, k), k);
    grid->addWidget(new QLabel(QStringLiteral("Belegart:"), panel), 0, 0);
    grid->addWidget(formArtPopup, 0, 1, 1, 2);
    // activated fires only for a choice by the user, so setCurrentIndex in openFormateBox does not
    // run changeFormArt.
    connect(formArtPopup, &QComboBox::activated, this,
            [this](int index) { changeFormArt(formArtPopup->itemData(index).toInt()); });

    // Creates one row of controls and stores them in the members passed by reference. The number
    // of the graphic serves as grid row, as part of the object names and, captured by value, as
    // the argument of both handlers.
    auto graphicRow = [&](int which, QCheckBox *&check, QPushButton *&button, QLineEdit *&field) {
        check = new QCheckBox(
            QStringLiteral("Grafik Seite %1").arg(which == 1 ? QStringLiteral("1") : QStringLiteral("2 - n")), panel);
        check->setObjectName(QStringLiteral("useGrafik%1Check").arg(which));
        button = new QPushButton(QStringLiteral("Wählen …"), panel);
        button->setObjectName(QStringLiteral("chooseGrafik%1Button").arg(which));
        field = new QLineEdit(panel);
        field->setObjectName(QStringLiteral("grafikPath%1Field").arg(which));
        field->setReadOnly(true);
        grid->addWidget(check, which, 0);
        grid->addWidget(field, which, 1);
        grid->addWidget(button, which, 2);
        // clicked is not emitted by setChecked, so showDefaultGraphics can set the box without
        // writing the preference again.
        connect(check, &QCheckBox::clicked, this, [this, which] { changeUseGrafik(which); });
        connect(button, &QPushButton::clicked, this, [this, which] { chooseGrafik(which); });
    };
    graphicRow(1, useGrafik1Check, chooseGrafik1Button, grafikPath1Field);
    graphicRow(2, useGrafik2Check, chooseGrafik2Button, grafikPath2Field);
    ownKindNameCheck = new QCheckBox(QStringLiteral("Eigene Namen je Belegart"), panel);
    ownKindNameCheck->setObjectName(QStringLiteral("ownKindNameCheck"));
    noPrintLogoCheck = new QCheckBox(QStringLiteral("Beim Drucken auf Papier keine Grafiken"), panel);
    noPrintLogoCheck->setObjectName(QStringLiteral("noPrintLogoCheck"));
    grid->addWidget(ownKindNameCheck, 3, 0, 1, 2);
    grid->addWidget(noPrintLogoCheck, 4, 0, 1, 2);
    connect(ownKindNameCheck, &QCheckBox::clicked, this, [this] { changeOwnKindName(); });
    connect(noPrintLogoCheck, &QCheckBox::clicked, this, [this] { changeNoPrintLogo(); });
    if (auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout()))
        layout->insertWidget(0, panel);
}

void ClFormularListbox::openFormateBox(int kind)
{
    // Set before openListbox, because the cells are read for this kind. A kind out of range goes
    // to the nearest valid one: -1 becomes 0.
    formularArt = std::clamp(kind, 0, formular::kKindCount - 1);
    ownKindNameCheck->setChecked(prefBool(QStringLiteral("OwnKindName"), false));
    noPrintLogoCheck->setChecked(prefBool(QStringLiteral("NoPrintLogo"), false));
    showDefaultGraphics();
    const int index = formArtPopup->findData(formularArt);
    formArtPopup->setCurrentIndex(index);
    openListbox(formularFormatArray());
    updateTitle();
}

QString ClFormularListbox::displayPath(const QString &path) const
{
    return g.debug ? path : QFileInfo(path).fileName();
}

// Fills both graphic rows from the preferences alone. The handlers therefore write the preference
// first and then call this, which keeps check box, button and path field in step.
void ClFormularListbox::showDefaultGraphics()
{
    for (int which : {1, 2}) {
        const bool use = prefBool(QStringLiteral("UseGrafik%1").arg(which), false);
        (which == 1 ? useGrafik1Check : useGrafik2Check)->setChecked(use);
        (which == 1 ? chooseGrafik1Button : chooseGrafik2Button)->setEnabled(use);
        QLineEdit *field = which == 1 ? grafikPath1Field : grafikPath2Field;
        field->setEnabled(use);
        field->setText(displayPath(prefObject(QStringLiteral("DefGrafik%1Path").arg(which), Value()).toString()));
    }
}

// The star depends on listChanged(), so this has to be called after the change mark is set, not
// before.
void ClFormularListbox::updateTitle()
{
    setWindowTitle(
        QStringLiteral("%1Formular-Formate / Grafiken").arg(listChanged() ? QStringLiteral("* ") : QString()));
}

// Callers write into the returned entry and then mark the whole format as changed. They must test
// the result first, because a format may hold nothing for the shown kind.
Dict ClFormularListbox::kindEntry(const Dict &format) const
{
    const Array kinds = dicArray(format, formular::kArtArray);
    return formularArt < kinds.count() ? kinds.at(formularArt).toDict() : Dict();
}

QList<ColumnDef> ClFormularListbox::tableColumns() const
{
    return {{kFormatPos, QStringLiteral("Nr."), true, 40},
            {kNameKey, QStringLiteral("Name"), true, 180},
            {kMode1, QStringLiteral("Grafik 1"), true, 60},
            {kPath1, QStringLiteral("Datei Seite 1"), true, 150},
            {kMode2, QStringLiteral("Grafik 2 - n"), true, 70},
            {kPath2, QStringLiteral("Datei Seite 2 - n"), true, 150},
            {kFormatChangeTime, QStringLiteral("Geändert"), true, 120}};
}

QVariant ClFormularListbox::objectValue(const QString &ident, qsizetype row) const
{
    if (row < 0 || row >= numberOfRows())
        return QString(); // a row no longer shown
    const Dict format = rowRecord(row);
    // Position, name and change time belong to the format as a whole; the other columns need the
    // kind entry, and without one they show a notice instead of an empty cell.
    if (ident != kNameKey && ident != kFormatPos && ident != kFormatChangeTime) {
        const Dict entry = kindEntry(format);
        if (!entry)
            return QStringLiteral("keine Angabe"); // the format holds nothing for this kind
        if (isModeColumn(ident))
            return QString::number(dicLong(entry, ident));
        // The stored path is relative to the data folder. It is completed first, so that debug
        // mode shows the full location; otherwise only the file name is left.
        if (isPathColumn(ident))
            return displayPath(absoluteData(dicString(entry, ident)));
    }
    // With own names per kind, the name comes from the kind entry and not from the format.
    // setObjectValue makes the same distinction, so the cell shows what was typed into it.
    if (ident == kNameKey && prefBool(QStringLiteral("OwnKindName"), false))
        return dicString(kindEntry(format), kNameKey);
    return ClListbox::objectValue(ident, row);
}

QVariant ClFormularListbox::cellTextColor(const QString &ident, qsizetype row) const
{
    // The file name turns grey unless the mode of the same page is kGrafikOwn, so a path kept from
    // an earlier choice stays readable but stands back.
    if (isPathColumn(ident) && row >= 0 && row < numberOfRows()) {
        const QString mode = ident == kPath1 ? kMode1 : kMode2;
        if (dicLong(kindEntry(rowRecord(row)), mode) != formular::kGrafikOwn)
            return QColor(Qt::gray);
    }
    return ClListbox::cellTextColor(ident, row);
}

// Only names and modes are typed into the table. Paths are chosen by double click, which lets the
// copy into the data folder take place.
bool ClFormularListbox::shouldEditTableColumn(const QString &ident, qsizetype) const
{
    return ident == kNameKey || isModeColumn(ident);
}

bool ClFormularListbox::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (row < 0 || row >= numberOfRows())
        return false;
    const Dict format = rowRecord(row);
    // The name is written for this kind alone; the format's own name stays as it is.
    if (ident == kNameKey && prefBool(QStringLiteral("OwnKindName"), false)) {
        const Dict entry = kindEntry(format);
        if (!entry)
            return false;
        setDicStr(entry, kNameKey, value.toString());
        markFormatChanged(format);
        return true;
    }
    if (!isModeColumn(ident))
        return ClListbox::setObjectValue(ident, row, value);
    const Dict entry = kindEntry(format);
    if (!entry)
        return false;
    // Text that is not a number gives mode 0: " 1 " is read as 1, "abc" as 0.
    const qint64 mode = value.toString().trimmed().toLongLong();
    setDicLong(entry, ident, mode);
    // Marked before the panel below can open, so the new mode counts as a change even if no file
    // is chosen.
    markFormatChanged(format);
    const int which = ident == kMode1 ? 1 : 2;
    // The panel opens only when no path is stored yet; a format that already has one gets it back
    // by the mode alone.
    if (mode == formular::kGrafikOwn && dicString(entry, which == 1 ? kPath1 : kPath2).isEmpty())
        chooseOwnGraphic(format, which, QStringLiteral("ME"));
    return true;
}

bool ClFormularListbox::chooseOwnGraphic(const Dict &format, int which, const QString &logPrefix)
{
    const QString chosen = choosePdf ? choosePdf(pdfTitle(which)) : QString();
    // A cancelled choice and a failed copy both end as an empty path, and the format is left
    // untouched in either case.
    const QString path = chosen.isEmpty() ? QString() : copyIntoDataFolder(chosen);
    if (path.isEmpty())
        return false;
    // Not tested here: both callers make sure beforehand that the format has an entry for the
    // shown kind.
    const Dict entry = kindEntry(format);
    setDicStr(entry, which == 1 ? kPath1 : kPath2, graphicRelativeToData(path));
    setDicLong(entry, which == 1 ? kMode1 : kMode2, formular::kGrafikOwn);
    if (which == 1)
        writeProtocolEntry(
            ProtocolKind::Info,
            QStringLiteral("%1: %2 Grafik1-Path: \"%3\"").arg(logPrefix, dicString(format, kNameKey), path));
    markFormatChanged(format);
    return true;
}

// One change has to be marked in three places: the list of this window, the record itself and the
// document store that holds the formats. The title follows after them because its star reads the
// list's mark.
void ClFormularListbox::markFormatChanged(const Dict &format)
{
    setListChanged(true);
    ClListbox::setChanged(format);
    ClFaktur::adr4c()->setListChanged(true);
    updateTitle();
    redrawTable();
}

void ClFormularListbox::doubleClick(QObject *sender)
{
    const int column = tableview->currentIndex().column();
    const qsizetype row = tableview->currentIndex().row();
    const QString ident = model()->identOf(column);
    if (row < 0 || row >= numberOfRows())
        return;
    // These two columns cannot be edited in place, so a double click on them opens the text
    // editor.
    if (ident == kFormatPos || ident == kFormatChangeTime) {
        editEntry(sender);
        return;
    }
    if (isPathColumn(ident) && kindEntry(rowRecord(row)))
        chooseOwnGraphic(rowRecord(row), ident == kPath1 ? 1 : 2, QStringLiteral("DC"));
}

// Opens the text of the first selected row for the shown kind; further selected rows are ignored.
// The editor gets the format's link number, which it hands back in formatTaken.
void ClFormularListbox::editEntry(QObject *)
{
    const QList<qsizetype> rows = selectedRows();
    if (rows.isEmpty() || !theApp)
        return;
    const Dict format = rowRecord(rows.first());
    const Dict entry = kindEntry(format);
    if (!entry)
        return;
    const AttrString text = dicAttrString(entry, formular::kText);
    ClEditor *editor = theApp->openEditorWithString(text, dicLong(format, reckey::kLink), this, formularArt);
    if (!editor)
        return;
    editor->setWindowTitle(QStringLiteral("%1 / %2").arg(dicString(format, kNameKey),
                                                         kindName(ClFaktur::adr4c()->formArtArray(), formularArt)));
    // The list shows the changed mark, the open documents the new text.
    connect(editor, &ClEditor::formatTaken, this, [this](qint64 link) {
        // The format is looked up again by its link in the current array, as the signal carries
        // nothing but that number. It is marked before formatsChanged runs, so listeners find the
        // mark already set.
        const Array formats = formularFormatArray();
        for (qsizetype i = 0; i < formats.count(); ++i)
            if (dicLong(formats.at(i).toDict(), reckey::kLink) == link)
                markFormatChanged(formats.at(i).toDict());
        if (formatsChanged)
            formatsChanged();
    });
}

void ClFormularListbox::newEntry(QObject *)
{
    // addListEntry may give nothing, and then neither the store nor the title is touched.
    aktDic = addListEntry(newFormularFormatEntry(), true);
    if (!aktDic)
        return;
    setDicStr(aktDic, kNameKey, QStringLiteral("Neu"));
    ClFaktur::adr4c()->setListChanged(true);
    calcDisp(0);
    selectLastRow(true);
    updateTitle();
}

void ClFormularListbox::deleteEntry(QObject *sender)
{
    // Entries already marked as deleted are still in data() and must not count: of four formats
    // with three marked, live is 1 and the deletion is refused.
    qsizetype live = 0;
    for (const Value &v : data().items())
        live += dicBool(v.toDict(), reckey::kDeleted) ? 0 : 1;
    if (live == 1) {
        errorBox(QStringLiteral("Ein Format muss erhalten bleiben"));
        return;
    }
    ClFaktur &store = *ClFaktur::adr4c();
    // Every selected format is checked before anything is deleted, so a single one in use stops
    // the whole deletion. A negative result of documentUsingFormat means that no document uses it.
    for (const qsizetype row : selectedRows()) {
        const Dict format = rowRecord(row);
        const qint64 doc = documentUsingFormat(dicLong(format, reckey::kLink));
        if (doc < 0)
            continue;
        const QString number = store.faktNrText(doc);
        errorBox(QStringLiteral("Format \"%1\" kann nicht gelöscht werden, weil es von Fakturierung %2 an \"%3\" "
                                "verwendet wird.")
                     .arg(dicString(format, kNameKey), number, dicString(store.faktDic(doc), kNameKey)));
        return;
    }
    ClListbox::deleteEntry(sender);
    store.setListChanged(true);
    updateTitle();
}

void ClFormularListbox::changeUseGrafik(int which)
{
    QCheckBox *check = which == 1 ? useGrafik1Check : useGrafik2Check;
    setPrefBool(QStringLiteral("UseGrafik%1").arg(which), check->isChecked());
    showDefaultGraphics();
}

void ClFormularListbox::chooseGrafik(int which)
{
    const QString path = choosePdf ? choosePdf(pdfTitle(which)) : QString();
    if (path.isEmpty())
        return;
    // The default graphic is kept as chosen, without the copy into the data folder that
    // chooseOwnGraphic makes.
    setPrefObject(QStringLiteral("DefGrafik%1Path").arg(which), Value(path));
    showDefaultGraphics();
}

void ClFormularListbox::changeFormArt(int kind)
{
    formularArt = std::clamp(kind, 0, formular::kKindCount - 1);
    // The kind columns of every row now come from another entry, so the table is calculated anew.
    calcDisp(0);
}

void ClFormularListbox::changeOwnKindName()
{
    setPrefBool(QStringLiteral("OwnKindName"), ownKindNameCheck->isChecked());
    // Only the source of the name column changes, so a redraw is enough.
    redrawTable();
}

void ClFormularListbox::changeNoPrintLogo()
{
    setPrefBool(QStringLiteral("NoPrintLogo"), noPrintLogoCheck->isChecked());
}

void ClFormularListbox::showInfoline()
{
    // The title is renewed along with the info line, which keeps its star current after changes
    // made by the base class.
    ClListbox::showInfoline();
    updateTitle();
}

// Closing is never refused. The store is marked and formatsChanged called only if the list has
// changed.
bool ClFormularListbox::windowShouldClose()
{
    if (listChanged()) {
        ClFaktur::adr4c()->setListChanged(true);
        if (formatsChanged)
            formatsChanged();
    }
    return true;
}

QStringList ClFormularListbox::toolbarDefaultItemIdentifiers() const
{
    return {QStringLiteral("New"),    QStringLiteral("Edit"), QStringLiteral("Duplicate"),
            QStringLiteral("Delete"), QStringLiteral("Font"), QStringLiteral("Color")};
}

QStringList ClFormularListbox::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() << QStringLiteral("Space") << QStringLiteral("FlexibleSpace");
}

} // namespace orv
