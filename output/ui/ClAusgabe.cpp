/*
 * Lists the output formats kept in a list's root record and outputs that list's records with the
 * selected one: to the printer, to a preview window or to a text file. openListenausgabeBox() must
 * run first, as it sets the list, the optional record store and the formats the other methods work
 * on. Each output then takes the same path: setBereich() checks the input and opens the format
 * into o_, and draw() passes the rows from listRows() through it. Formats are edited in place, and
 * markChanged() passes the change mark on to the calling list.
 */
#include "output/ui/ClAusgabe.h"

#include "core/Globals.h"
#include "core/boxes/Boxes.h"
#include "core/files/TextFile.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "core/text/Format.h"
#include "core/text/TextEncoding.h"
#include "core/ui/ClApp.h"
#include "core/ui/ClEditor.h"
#include "core/ui/Panels.h"
#include "framework/RecordStore.h"
#include "framework/ui/ClTableView.h"
#include "framework/ui/ListTableModel.h"
#include "output/documents/FormularFormats.h"
#include "output/draw/RowPainter.h"
#include "output/ui/ClGraphic.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orv {

namespace {

const QString kName = QStringLiteral("Name");
const QString kPos = QStringLiteral("Pos");
const QString kChangeTime = QStringLiteral("ChangeTime");
const QString kText = QStringLiteral("Text");
const QString kPfad = QStringLiteral("Pfad");
const QString kLabels = QStringLiteral("3inReihe");
const QString kNewPageColumn = QStringLiteral("Neue Seite");
const QString kNewPage = QStringLiteral("newPageEachEntry");
const QString kCodeset = QStringLiteral("Codeset");
const QString kFormate = QStringLiteral("Formate");
const QString kLastPos = QStringLiteral("lastPos");

// The encodings of the text file, by "Codeset".
struct Codeset {
    const char *name;
    TextEncoding encoding;
};
// The position in this table is the number stored under "Codeset", shown in the table and handed
// to writeText(), so reordering the entries would change the meaning of stored formats. The first
// two share an encoding and can be told apart only by that number.
const Codeset kCodesets[] = {{"UTF-8 mit BOM", TextEncoding::Utf8},
                             {"UTF-8", TextEncoding::Utf8},
                             {"ISO Latin 1", TextEncoding::Latin1},
                             {"Windows Latin 1", TextEncoding::Windows1252},
                             {"Mac Roman", TextEncoding::MacRoman}};
constexpr qint64 kCodesetCount = qint64(std::size(kCodesets));

// Clamps the stored number so that it can index kCodesets directly: 7 becomes 4 and -1 becomes 0.
qint64 codesetOf(const Dict &format) { return qBound<qint64>(0, dicLong(format, kCodeset), kCodesetCount - 1); }

bool isCheckColumn(const QString &ident) { return ident == kLabels || ident == kNewPageColumn; }
// The new-page column is stored under a key that differs from its identifier; other identifiers
// are their own key.
QString keyOfColumn(const QString &ident) { return ident == kNewPageColumn ? kNewPage : ident; }

// The stored default path as a proposal: its file name, and its folder only
// when that lies inside the data folder (the path comes with the format
// from the other stations).
QString proposedName(const QString &pfad, const QString &fallback)
{
    // Keeps only the last part: "a/b/x.csv" gives "x.csv". A path ending in a slash has no file
    // name and "." or ".." would name a folder, so these yield the fallback.
    const QString name = QFileInfo(pfad).fileName();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ? fallback : name;
}
QString proposedFolder(const QString &pfad)
{
    const QString inside = graphicInsideDataFolder(pfad);
    return inside.isEmpty() ? QString() : QFileInfo(inside).absolutePath();
}

// Inside the data folder a path is kept relative to it.
QString relativeToData(const QString &path)
{
    // The added slash keeps a sibling folder from matching: with the data folder "/data",
    // "/data/out/x.csv" becomes "out/x.csv", but "/data2/x.csv" stays whole. With an empty data
    // folder the prefix would be just "/" and match absolute paths, hence the extra test.
    const QString folder = QDir::cleanPath(g.dataFolder) + QLatin1Char('/');
    return !g.dataFolder.isEmpty() && path.startsWith(folder) ? path.mid(folder.size()) : path;
}

} // namespace

ClAusgabe::ClAusgabe(QWidget *parent) : ClListbox(QStringLiteral("AusgabeBox"), parent)
{
    store()->setDeleteFlag = true;
    syncOrder = true;
    noModal = true;
    noCancel = true;
    // The formats change in place.
    dropInputAtStop(QStringLiteral("Bereich und erstes Etikett richten nur eine Ausgabe ein"));
    // Held as a replaceable function; its users treat an empty one like a cancelled panel.
    chooseFile = [](const QString &key, const QString &title, const QString &name, const QString &folder) {
        return savePanel(key, title, name, QStringLiteral("csv"), QStringLiteral("txt"), folder);
    };
    awakeFromNib();
    buildPanel();
    // Connected after buildPanel(), because formatSelected() shows or hides the label field
    // created there.
    connect(listView()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { formatSelected(); });
    closeOnEscape();
    updateTitle();
}

// The preview window is created without a parent, so no other widget deletes it; if none was
// opened the pointer is null and delete does nothing.
ClAusgabe::~ClAusgabe() { delete preview_; }

void ClAusgabe::buildPanel()
{
    auto *panel = new QWidget(this);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    bereichButton = new QCheckBox(QStringLiteral("Bereich von"), panel);
    bereichButton->setObjectName(QStringLiteral("bereich"));
    vonField = new QLineEdit(panel);
    vonField->setObjectName(QStringLiteral("von"));
    bisField = new QLineEdit(panel);
    bisField->setObjectName(QStringLiteral("bis"));
    // Counts from 1 for the user; setBereich() turns it into a zero-based field number.
    startFeldField = new QLineEdit(QStringLiteral("1"), panel);
    startFeldField->setObjectName(QStringLiteral("startFeld"));
    startFeldLabel = new QLabel(QStringLiteral("Erstes Etikett (1–24):"), panel);
    for (QLineEdit *field : {vonField, bisField, startFeldField})
        field->setMaximumWidth(70);
    row->addWidget(bereichButton);
    row->addWidget(vonField);
    row->addWidget(new QLabel(QStringLiteral("bis"), panel));
    row->addWidget(bisField);
    row->addSpacing(20);
    row->addWidget(startFeldLabel);
    row->addWidget(startFeldField);
    row->addStretch();
    auswahlTxt = new QLabel(panel);
    auswahlTxt->setObjectName(QStringLiteral("auswahlTxt"));
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(this);
    box->setLayout(rows);
    rows->addWidget(panel);
    rows->addWidget(auswahlTxt);
    // Position 0 puts the range fields and the sentence below them above what the layout already
    // holds.
    if (auto *layout = qobject_cast<QVBoxLayout *>(centralWidget()->layout()))
        layout->insertWidget(0, box);
    // Each change of the box or of a limit rewrites the sentence that tells which records will be
    // output.
    connect(bereichButton, &QCheckBox::toggled, this, [this] { showChoice(); });
    for (QLineEdit *field : {vonField, bisField})
        connect(field, &QLineEdit::textChanged, this, [this] { showChoice(); });
    // Hidden until formatSelected() finds a format with labels switched on.
    startFeldLabel->hide();
    startFeldField->hide();
}

void ClAusgabe::openListenausgabeBox(StoreDesc *w, ClBase *list, const QString &header, const Dict &listRoot)
{
    // The window can be opened again for another list while still open. Pending changes belong to
    // the former list, so it gets its mark before list_ is replaced.
    if (listboxIsOpen && listChanged() && list_)
        list_->setListChanged(true);
    w_ = w;
    list_ = list;
    header_ = header;
    formateDic_ = dicDic(listRoot, QStringLiteral("FormateDic"));
    openListbox(dicArray(formateDic_, kFormate), formateDic_);
    // The range starts out as the whole list. listRows() reads w_ and list_, so both must be set
    // by now.
    vonField->setText(QStringLiteral("1"));
    bisField->setText(QString::number(listRows().count()));
    // The stored position counts in data(), not in table rows, so the row is found by comparing
    // record identity. This stays right when the table shows the formats in another order.
    const Dict last = data().at(dicLong(formateDic_, kLastPos)).toDict();
    for (qsizetype row = 0; row < numberOfRows(); ++row)
        if (rowRecord(row).same(last))
            markRow(row, false);
    formatSelected();
    updateTitle();
    showChoice();
}

void ClAusgabe::showChoice()
{
    // Without a range only the marked records are output: say so, and how many.
    const ListRows rows = listRows();
    if (bereichButton->isChecked()) {
        // Quotes the limits as typed; whether they are valid is decided by setBereich() at output.
        auswahlTxt->setText(QStringLiteral("Ausgegeben werden die Zeilen %1 bis %2 der Liste.")
                                .arg(vonField->text().trimmed(), bisField->text().trimmed()));
        return;
    }
    qint64 marked = 0;
    for (qint64 r = 0; r < rows.count(); ++r)
        marked += rows.marked(r) ? 1 : 0;
    auswahlTxt->setText(
        QStringLiteral("Ausgegeben werden nur die markierten Datensätze: %1 von %2. Für andere „Bereich von“ "
                       "einschalten.")
            .arg(marked)
            .arg(rows.count()));
}

ListRows ClAusgabe::listRows() const
{
    // Describes the records in one of two forms: a store with a row count, or the list's displayed
    // dictionaries. Without a list the result stays as constructed.
    ListRows rows;
    if (!list_)
        return rows;
    rows.kind = listKindOf(list_->modulName);
    rows.account = listAccountOf(rows.kind);
    // A store given on opening takes precedence over the list's own; only when neither exists are
    // the dictionaries used.
    if (StoreDesc *fixed = w_ ? w_ : list_->fixedRecords()) {
        rows.fixed = fixed;
        rows.fixedCount = list_->displayedCount;
        // The rows as the list shows them (some keep them apart from the records).
        if (fixed == list_->fixedRecords()) {
            // recordIndexOfRow() speaks of the list's own store, so the row-to-record map is
            // filled only for that one. For a different store given on opening the map stays
            // empty.
            rows.fixedRows.reserve(size_t(rows.fixedCount));
            for (qint64 r = 0; r < rows.fixedCount; ++r)
                rows.fixedRows.push_back(qint32(list_->recordIndexOfRow(r)));
        }
    } else {
        rows.dicts = list_->disp();
    }
    return rows;
}

// The first selected row counts. With no selection the result is an empty Dict, which callers test
// before they use it.
Dict ClAusgabe::currentFormat() const
{
    const QList<qsizetype> rows = selectedRows();
    return rows.isEmpty() ? Dict() : rowRecord(rows.constFirst());
}

void ClAusgabe::formatSelected()
{
    const Dict format = currentFormat();
    if (format) {
        // Remembers the choice for the next opening as an index into data(), found by identity. A
        // format not found there leaves the old position in place, and choosing alone sets no
        // change mark.
        const qsizetype index = data().indexOfIdentical(Value(format));
        if (index >= 0)
            setDicLong(formateDic_, kLastPos, index);
    }
    const bool labels = dicBool(format, kLabels);
    startFeldLabel->setVisible(labels);
    startFeldField->setVisible(labels);
}

void ClAusgabe::updateTitle()
{
    setWindowTitle(fmt("%@%@", listChanged() ? QStringLiteral("* ") : QString(), header_));
}

// Sets the mark in three places: on this window, on the format if there is one, and on the calling
// list, whose root record holds the formats. The title comes after, since its asterisk depends on
// the mark.
void ClAusgabe::markChanged(const Dict &format)
{
    setListChanged(true);
    if (format)
        ClListbox::setChanged(format);
    if (list_)
        list_->setListChanged(true);
    updateTitle();
    redrawTable();
}

// ---------------------------------------------------------------- range and output

bool ClAusgabe::setBereich()
{
    // Prepares an output and stops with a message at the first wrong input. Only after a true
    // result are range_ and o_ ready for draw(), so each output method calls this first.
    const Dict format = currentFormat();
    if (!list_ || !format) {
        errorBox(QStringLiteral("|Bitte ein Ausgabe-Format auswählen."));
        return false;
    }
    range_.rangeOn = bereichButton->isChecked();
    const qint64 count = listRows().count();
    if (range_.rangeOn) {
        // Both limits count from 1 and are included: with 50 rows, 1 to 50 is accepted, while 0 to
        // 10, 5 to 4 and 1 to 51 are refused.
        range_.von = vonField->text().trimmed().toLongLong();
        range_.bis = bisField->text().trimmed().toLongLong();
        // A from below 1 (or no number at all) is as wrong as one beyond the rows.
        if (range_.von < 1 || range_.von > range_.bis || range_.bis > count) {
            errorBox(QStringLiteral("||Falscher Bereich"));
            return false;
        }
    } else {
        // The limits span all rows here; with rangeOn false the marks of the records make the
        // choice, as showChoice() tells the user.
        range_.von = 1;
        range_.bis = count;
    }
    range_.labels = dicBool(format, kLabels);
    // "1" becomes field 0. Text that is no number is read as 0 and becomes -1, which the test
    // below refuses, but only for a format with labels.
    range_.startField = startFeldField->text().trimmed().toInt() - 1;
    if (range_.labels && (range_.startField < 0 || range_.startField >= kLabelFields)) {
        errorBox(QStringLiteral("Das Blatt hat nur 24 Felder"));
        return false;
    }
    range_.newPage = dicBool(format, kNewPage);
    // A fresh state drops the pages of the previous output; it has to come before
    // openListFormat(), which sets it up for the new one.
    o_ = OutputState();
    return openListFormat(o_, dicAttrString(format, kText));
}

// Callers take a result of 0 or less as nothing to output and stop quietly.
qint64 ClAusgabe::draw() { return drawListOutput(o_, listRows(), range_); }

void ClAusgabe::print(QObject *)
{
    // The order matters: draw() relies on the range and format that setBereich() has just set, and
    // is skipped when that fails.
    if (!setBereich() || draw() <= 0)
        return;
    // Created on first use and then shared with vorschau(), so printing replaces what an open
    // preview shows, and the close() below closes that window too.
    if (!preview_)
        preview_ = new ClGraphic();
    preview_->setData(o_.printData, QStringLiteral("Listenausgabe"), false, drawGeometryOf(o_));
    preview_->print();
    preview_->close();
}

// Taking an entry in this window means printing the list with it.
void ClAusgabe::takeEntry(QObject *sender) { print(sender); }

void ClAusgabe::vorschau()
{
    // The same preparation as in print(), but the window stays open and nothing is sent to the
    // printer.
    if (!setBereich() || draw() <= 0)
        return;
    if (!preview_)
        preview_ = new ClGraphic();
    preview_->setData(o_.printData, QStringLiteral("Vorschau Listenausgabe"), false, drawGeometryOf(o_));
    preview_->showWindow(true);
}

void ClAusgabe::inDatei()
{
    if (!setBereich())
        return;
    // The file is chosen before anything is drawn, so cancelling the panel costs no output run.
    const Dict format = currentFormat();
    const QString pfad = dicString(format, kPfad);
    const std::optional<QString> path =
        chooseFile ? chooseFile(QStringLiteral("LastListOutputDirectory"), QStringLiteral("Ausgabe-Datei wählen"),
                                proposedName(pfad, QStringLiteral("Liste.csv")), proposedFolder(pfad))
                   : std::nullopt;
    if (!path)
        return;
    QString text;
    // The output text is collected in this local variable. o_ is a member and outlives it, so the
    // pointer is cleared right after draw(), before any return.
    o_.textBuffer = &text;
    const qint64 records = draw();
    o_.textBuffer = nullptr;
    if (records <= 0)
        return;
    const qint64 codeset = codesetOf(format);
    // A character the encoding lacks would become "?": the user decides.
    const QString missing = unencodableCharacters(text, kCodesets[codeset].encoding);
    // The question appears only when characters are missing; any answer but 2 ends here without
    // writing a file.
    if (!missing.isEmpty() &&
        askBox(fmt("|Die Zeichen „%@“ gibt es in %@ nicht.||Sie würden als „?“ geschrieben. Bitte eine "
                   "andere Kodierung wählen, etwa UTF-8.",
                   missing, QString::fromUtf8(kCodesets[codeset].name)),
               QStringLiteral("Abbrechen"), QString(), QStringLiteral("Trotzdem schreiben")) != 2)
        return;
    writeText(text, *path, int(codeset));
}

// ---------------------------------------------------------------- the formats

void ClAusgabe::newEntry(QObject *sender)
{
    // The base class makes the entry and leaves it in aktDic; if that is empty there is nothing to
    // name or mark. A name already set is kept.
    ClListbox::newEntry(sender);
    if (aktDic) {
        if (dicString(aktDic, kName).isEmpty())
            setDicStr(aktDic, kName, QStringLiteral("Neu"));
        markChanged(aktDic);
    }
}

void ClAusgabe::duplizieren(QObject *sender)
{
    // As in newEntry(), the copy is expected in aktDic and is marked as changed only if it is
    // there.
    ClListbox::duplizieren(sender);
    if (aktDic)
        markChanged(aktDic);
}

void ClAusgabe::editEntry(QObject *)
{
    // Opens the text of the selected format in an editor that lives on beside this window; without
    // a selection or an application object nothing happens.
    const Dict format = currentFormat();
    if (!format || !theApp)
        return;
    ClEditor *editor = theApp->openEditorWithString(dicAttrString(format, kText), dicLong(format, reckey::kLink), this, -1);
    if (!editor)
        return;
    editor->setWindowTitle(dicString(format, kName));
    // Shown as changed while this window still lists the format.
    connect(editor, &ClEditor::formatTaken, this, [this, format] {
        // The signal can arrive when this window already shows another list, so the formats are
        // read afresh and searched for the captured record by identity. With this window as
        // context object, the connection ends when the window is destroyed.
        const Array formats = dicArray(formateDic_, kFormate);
        for (qsizetype i = 0; i < formats.count(); ++i)
            if (formats.at(i).toDict().same(format))
                markChanged(format);
    });
}

void ClAusgabe::deleteEntry(QObject *sender)
{
    if (list_)
        list_->setListChanged(true);
    ClListbox::deleteEntry(sender);
    // Follows the deletion because the title reads the change mark as it stands then.
    updateTitle();
}

void ClAusgabe::doubleClick(QObject *sender)
{
    // In the path column a double click opens the file panel; in the others the base class handles
    // it. The row test covers a click without a current cell, where the row is -1.
    const QModelIndex at = tableview->currentIndex();
    if (at.row() < 0 || at.row() >= numberOfRows())
        return;
    if (model()->identOf(at.column()) != kPfad) {
        ClListbox::doubleClick(sender);
        return;
    }
    // Fetched before the panel opens, so the path goes to the record that was clicked and not to
    // whatever the row holds afterwards.
    const Dict format = rowRecord(at.row());
    const std::optional<QString> path =
        chooseFile ? chooseFile(QStringLiteral("LastPDFDirectory"), QStringLiteral("Standard-Ausgabedatei wählen"),
                                QStringLiteral("Dateiname.csv"), QString())
                   : std::nullopt;
    if (!path)
        return;
    setDicStr(format, kPfad, relativeToData(*path));
    markChanged(format);
}

// ---------------------------------------------------------------- cells

QList<ColumnDef> ClAusgabe::tableColumns() const
{
    return {{kPos, QStringLiteral("Nr."), true, 40},
            {kName, QStringLiteral("Name"), true, 200},
            {kLabels, QStringLiteral("3 in Reihe"), true, 70},
            {kNewPageColumn, QStringLiteral("Neue Seite"), true, 70},
            {kCodeset, QStringLiteral("Kodierung"), true, 120},
            {kPfad, QStringLiteral("Standard-Datei"), true, 160},
            {kChangeTime, QStringLiteral("Geändert"), true, 120}};
}

QVariant ClAusgabe::objectValue(const QString &ident, qsizetype row) const
{
    if (row < 0 || row >= numberOfRows())
        return {};
    const Dict format = rowRecord(row);
    // Check columns show no text; their state comes from cellData() under the check-state role.
    if (isCheckColumn(ident))
        return QString();
    // The number comes first, as in "1 UTF-8", because setObjectValue() reads it back from the
    // edited text.
    if (ident == kCodeset)
        return QStringLiteral("%1 %2").arg(codesetOf(format)).arg(QString::fromUtf8(kCodesets[codesetOf(format)].name));
    if (ident == kPfad)
        return dicString(format, kPfad);
    return ClListbox::objectValue(ident, row);
}

QVariant ClAusgabe::cellData(const QString &ident, qsizetype row, int role) const
{
    // Answered without the base class, so the row has to be checked here before its record is
    // fetched.
    if (role == Qt::CheckStateRole && isCheckColumn(ident) && row >= 0 && row < numberOfRows())
        return dicBool(rowRecord(row), keyOfColumn(ident)) ? Qt::Checked : Qt::Unchecked;
    return ClListbox::cellData(ident, row, role);
}

Qt::ItemFlags ClAusgabe::cellFlags(const QString &ident, qsizetype row) const
{
    // Without the editable flag a click toggles the box and no text editor opens in the cell.
    if (isCheckColumn(ident))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return ClListbox::cellFlags(ident, row);
}

bool ClAusgabe::setCellData(const QString &ident, qsizetype row, const QVariant &value, int role)
{
    // Clicks take the same way as other edits, so the rule for labels applies to them as well. A
    // partly checked state counts as off.
    if (role == Qt::CheckStateRole && isCheckColumn(ident))
        return setObjectValue(ident, row, Qt::CheckState(value.toInt()) == Qt::Checked);
    return ClListbox::setCellData(ident, row, value, role);
}

bool ClAusgabe::shouldEditTableColumn(const QString &ident, qsizetype row) const
{
    // The path is not typed into the cell; doubleClick() sets it through the file panel.
    return ident != kPfad && ClListbox::shouldEditTableColumn(ident, row);
}

bool ClAusgabe::setObjectValue(const QString &ident, qsizetype row, const QVariant &value)
{
    if (row < 0 || row >= numberOfRows())
        return false;
    const Dict format = rowRecord(row);
    if (isCheckColumn(ident)) {
        // Only switching labels on can be refused. Switching them off works for every kind of
        // list, so a format that carries the setting can still be corrected.
        const bool on = value.toBool();
        // Labels are addresses: only the contact list prints them.
        if (ident == kLabels && on && (!list_ || listKindOf(list_->modulName) != ListKind::Personen)) {
            errorBox(QStringLiteral("Nur bei Personen möglich"));
            return false;
        }
        setDicBool(format, keyOfColumn(ident), on);
        markChanged(format);
        // A click on the box need not change the selection, so the field for the first label is
        // updated here directly.
        formatSelected();
        return true;
    }
    if (ident == kCodeset) {
        // The number before the name, as shown.
        bool ok = false;
        // Reads the part before the first space: "3 Windows Latin 1" and a bare "3" both give 3.
        // Text without a leading number and numbers outside the table are refused, whereas
        // codesetOf() clamps a stored one.
        const qint64 codeset = value.toString().trimmed().section(QLatin1Char(' '), 0, 0).toLongLong(&ok);
        if (!ok || codeset < 0 || codeset >= kCodesetCount)
            return false;
        setDicLong(format, kCodeset, codeset);
        markChanged(format);
        return true;
    }
    const bool changed = ClListbox::setObjectValue(ident, row, value);
    // A value the base class did not take leaves the format and its list unmarked.
    if (changed)
        markChanged(format);
    return changed;
}

// ---------------------------------------------------------------- toolbar and window

void ClAusgabe::iniToolbar()
{
    // The base class adds its items first; the two added here call inDatei() and vorschau()
    // directly.
    ClListbox::iniToolbar();
    toolbarItem(toolbarItems, QStringLiteral("Datei"), QStringLiteral("In Datei"),
                QStringLiteral("Liste in eine Datei schreiben"), QIcon::fromTheme(QStringLiteral("document-save")),
                nullptr, [this] { inDatei(); });
    toolbarItem(toolbarItems, QStringLiteral("Vorschau"), QStringLiteral("Vorschau"),
                QStringLiteral("Vorschau der Liste zeigen"), QIcon::fromTheme(QStringLiteral("document-preview")),
                nullptr, [this] { vorschau(); });
}

QStringList ClAusgabe::toolbarDefaultItemIdentifiers() const
{
    // "Datei" and "Vorschau" must match the identifiers given in iniToolbar().
    return {QStringLiteral("New"),   QStringLiteral("Edit"),  QStringLiteral("Duplicate"),
            QStringLiteral("Delete"), QStringLiteral("ActionMenu"), QStringLiteral("Print"),
            QStringLiteral("Datei"), QStringLiteral("Vorschau"), QStringLiteral("Font"),
            QStringLiteral("Color")};
}

QStringList ClAusgabe::toolbarAllowedItemIdentifiers() const
{
    return toolbarDefaultItemIdentifiers() << QStringLiteral("Space") << QStringLiteral("FlexibleSpace");
}

void ClAusgabe::showInfoline()
{
    ClListbox::showInfoline();
    // Keeps the asterisk in the title in step with the change mark whenever the info line is
    // refreshed.
    updateTitle();
}

bool ClAusgabe::windowShouldClose()
{
    // Last chance to hand pending changes to the calling list. Closing is never refused, and no
    // question is asked here.
    if (listChanged() && list_)
        list_->setListChanged(true);
    return true;
}

} // namespace orv
