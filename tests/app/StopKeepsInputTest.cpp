// A stop by the system (one SIGTERM through the program's own wiring) while
// a dialog or a small list is open with something typed into it: the
// program ends within seconds with status 0, and at the next start the
// typed text is in the data, or offered as a recovery copy with the reason
// it could not be stored. Every dialog and list kind of the program,
// derived from a dialog or list base through any classes between, has a
// row here or declares in its code that a stop drops its input.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClBundleListbox.h"
#include "articles/ui/ClEditArtikel.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ui/ClAfaList.h"
#include "bookkeeping/ui/ClBuchungList.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "contacts/PersonAccessors.h"
#include "contacts/PersonStore.h"
#include "contacts/PersonView.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/boxes/ScriptPrompter.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "core/time/TimeBase.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/FakturListFilter.h"
#include "documents/ui/ClEditFaktur.h"
#include "documents/ui/ClFakturList.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "modules/bundles/ui/ClQuilBundle.h"
#include "modules/pexo/ui/ClPexoList.h"
#include "modules/printjob/PrintJobKeys.h"
#include "modules/printjob/ui/ClPramselEVBox.h"
#include "framework/ui/ClBase.h"
#include "framework/ui/ClColumnBox.h"
#include "framework/ui/ListTableModel.h"
#include "output/RecoveryCopies.h"
#include "output/rtf/Rtf.h"
#include "output/ui/ClFormularListbox.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SettingsPages.h"
#include "tests/app/SystemStop.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPrompter.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

// The field a person types into first: the named one, else the first
// plain text field in the window's focus order.
QWidget *fieldToType(QWidget *window, const char *name)
{
    if (name && *name)
        return window->findChild<QWidget *>(QString::fromLatin1(name));
    QWidget *w = window;
    for (int i = 0; i < 1000; ++i) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
        if (!w->isVisible() || !w->isEnabled())
            continue;
        if (auto *line = qobject_cast<QLineEdit *>(w);
            line && !line->isReadOnly() && line->echoMode() == QLineEdit::Normal && !line->validator() &&
            !qobject_cast<QAbstractSpinBox *>(line->parentWidget()) && !qobject_cast<QComboBox *>(line->parentWidget()))
            return line;
        if (auto *text = qobject_cast<QTextEdit *>(w); text && !text->isReadOnly())
            return text;
        if (auto *plain = qobject_cast<QPlainTextEdit *>(w); plain && !plain->isReadOnly())
            return plain;
    }
    return nullptr;
}

// A table cell's editor.
bool inItemView(const QWidget *field)
{
    for (const QWidget *p = field->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

// Types the text at the end of what the field holds.
void typeAtEnd(QWidget *field, const QString &text)
{
    field->window()->activateWindow();
    field->setFocus();
    if (auto *rich = qobject_cast<QTextEdit *>(field))
        rich->moveCursor(QTextCursor::End);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        plain->moveCursor(QTextCursor::End);
    else
        QTest::keyClick(field, Qt::Key_End);
    QTest::keyClicks(field, text);
}

bool bytesHold(const QByteArray &bytes, const QString &text)
{
    const QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    return bytes.contains(text.toUtf8()) || bytes.contains(le) || bytes.contains(be);
}

// The text in the firm's data as the start loaded it (every data file's
// store, the preferences) or in this computer's settings (its firm list
// among them).
bool storedInData(const QString &text)
{
    QList<Value> roots = {Value(prefs), Value(g.userDefDic), Value(g.mandantList)};
    for (const DataFile &file : dataFiles()) {
        RecordStore *store = file.store();
        roots << Value(store->baseDic());
        for (int slot = 0; slot < 5; ++slot)
            if (bytesHold(store->slotRecords(slot), text))
                return true;
    }
    for (const Value &root : std::as_const(roots))
        if (const std::optional<QByteArray> bytes = archive(root, true); bytes && bytesHold(*bytes, text))
            return true;
    return false;
}

// The recovery copy holding the text; empty when none does.
QString recoveryCopyWith(const QString &text)
{
    const QDir folder(recoveryFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly) && readRtf(file.readAll()).text.contains(text))
            return name;
    }
    return {};
}

// The classes declared in the headers under the roots, each with the
// classes it derives from; those declaring in their class or constructor
// that a stop drops their input; the text of every source file.
struct SourceClasses {
    QHash<QString, QStringList> parents;
    QSet<QString> declaring;
    QStringList code;
};

SourceClasses sourceClassesUnder(const QStringList &roots)
{
    static const QRegularExpression declared(QStringLiteral("\\bclass\\s+(\\w+)(?:\\s+final)?\\s*:\\s*([^{;]+)\\{"));
    static const QRegularExpression access(QStringLiteral("\\b(?:public|protected|private|virtual)\\s+|<.*>"));
    static const QRegularExpression optOut(QStringLiteral("\\bdropInputAtStop\\("));
    SourceClasses found;
    for (const QString &root : roots)
        for (const char *top : {"articles", "bookkeeping", "contacts", "controller", "core", "documents", "framework",
                                "modules", "output", "app"}) {
            QDirIterator it(root + u'/' + QString::fromLatin1(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                            QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile file(path);
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QString text = QString::fromUtf8(file.readAll());
                if (path.endsWith(QLatin1String(".cpp"))) {
                    found.code << text;
                    continue;
                }
                QFile source(path.chopped(2) + QStringLiteral(".cpp"));
                const QString impl = source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
                for (auto m = declared.globalMatch(text); m.hasNext();) {
                    const QRegularExpressionMatch match = m.next();
                    const QString kind = match.captured(1);
                    for (QString parent : match.captured(2).split(u',')) {
                        parent.remove(access);
                        found.parents[kind] << parent.trimmed();
                    }
                    const qsizetype end = text.indexOf(QStringLiteral("\n};"), match.capturedStart());
                    const qsizetype ctor = impl.indexOf(kind + QStringLiteral("::") + kind);
                    const QString ctorBody =
                        ctor < 0 ? QString() : impl.mid(ctor, impl.indexOf(QStringLiteral("\n}"), ctor) - ctor);
                    if (text.mid(match.capturedStart(), end - match.capturedStart()).contains(optOut) ||
                        ctorBody.contains(optOut))
                        found.declaring.insert(kind);
                }
            }
        }
    return found;
}

// The dialog and list kinds of the sources under the roots: every class
// derived from a dialog or list base, through any number of classes
// between. A class that other kinds derive from is their base, and a kind
// of its own only where the sources make one of it. A kind declares that a
// stop drops its input in its class, its constructor, or a base's.
struct DialogKinds {
    QSet<QString> kinds;
    QSet<QString> optedOut;
};

DialogKinds dialogKindsUnder(const QStringList &roots)
{
    const QSet<QString> bases = {QStringLiteral("ClDialog"), QStringLiteral("ClListbox"),
                                 QStringLiteral("ClSmallDialog"), QStringLiteral("QDialog")};
    const SourceClasses classes = sourceClassesUnder(roots);
    const QHash<QString, QStringList> &parents = classes.parents;
    const QSet<QString> &declaring = classes.declaring;
    // Through every step up: whether a class derives from a base, and
    // whether it or a class on the way declares the opt-out.
    std::function<bool(const QString &, int, bool *)> derives = [&](const QString &kind, int depth, bool *drops) {
        if (depth > 20)
            return false;
        bool found = false;
        for (const QString &parent : parents.value(kind)) {
            bool parentDrops = false;
            if (bases.contains(parent) || derives(parent, depth + 1, &parentDrops)) {
                found = true;
                *drops = *drops || parentDrops;
            }
        }
        *drops = *drops || declaring.contains(kind);
        return found;
    };
    DialogKinds result;
    QSet<QString> between; // the classes other kinds derive from
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        bool drops = false;
        if (bases.contains(it.key()) || !derives(it.key(), 0, &drops))
            continue;
        result.kinds.insert(it.key());
        if (drops)
            result.optedOut.insert(it.key());
        for (const QString &parent : it.value())
            between.insert(parent);
    }
    // A class between a kind and a base counts as a kind of its own only
    // where it is made: "new X(", "make_unique<X>", or "X name(" in a body.
    for (const QString &kind : std::as_const(between)) {
        if (!result.kinds.contains(kind))
            continue;
        const QRegularExpression made(
            QStringLiteral("\\bnew\\s+%1\\b|make_unique<%1>|^\\s+%1\\s+\\w+\\s*[({;]").arg(kind),
            QRegularExpression::MultilineOption);
        bool isMade = false;
        for (const QString &text : classes.code)
            isMade = isMade || text.contains(made);
        if (!isMade) {
            result.kinds.remove(kind);
            result.optedOut.remove(kind);
        }
    }
    return result;
}

} // namespace

class StopKeepsInput : public AppTest {
public:
    struct Row {
        const char *kind;  // the class of the window
        const char *field; // its field typed into; empty: the first text field
        // Opens the window; a modal one is typed into and stopped inside.
        std::function<void(StopKeepsInput &)> open;
        bool modal = true;
        // For a window opened from inside another modal one: opens it
        // from that outer window.
        std::function<void(QWidget *outer)> through = {};
        // Where a person types elsewhere than the field or a new entry's
        // cell (a list whose New opens a dialog, a table of settings): the
        // field or cell editor to type into.
        std::function<QWidget *(StopKeepsInput &, QWidget *window)> cell = {};
        // A field that takes no text (a number, a day): what is typed in
        // place of what it holds (empty: the cell did it), and whether the
        // next start has it.
        const char *number = nullptr;
        std::function<bool(StopKeepsInput &)> kept = {};
        // What a person does in the window before typing (a choice the
        // input needs).
        std::function<void(QWidget *window)> before = {};
        // What is typed and looked for in place of the marker, where the
        // field takes digits only.
        const char *marker = nullptr;
    };

    // The demo invoice's window.
    ClFormular *demoInvoiceWindow()
    {
        ClFormular *w = controller()->documentWindows->openFaktur(demoInvoice());
        settle();
        return w;
    }
    static int firstLineRow(ClFormular *window)
    {
        for (int r = 0; r < window->printData().size(); ++r)
            if (window->printData()[r].kind == u'>')
                return r;
        return -1;
    }
    ClKontoList *accounts()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
        auto *list = visibleWindow<ClKontoList>();
        list->setFilter(kKontoFilterGeld);
        return list;
    }

    // The demo invoice's first line made a digital print job, with the
    // articles its calculation consumes; the line's row in the window.
    int printJobLineRow()
    {
        setPrefBool(QStringLiteral("PramselModul"), true);
        for (const char *nr : {"Kopien-Wert", "JX-Prod-Plan-01", "JX-Materialbedarf-03", "JX-Prod-Plan-03"}) {
            if (findArtklByNr(QString::fromLatin1(nr), false))
                continue;
            const Dict a = newArtikelDic(Dict(), true, true);
            setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
            setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
        }
        const Dict l = dicArray(controller()->Faktur->faktDic(demoInvoice()), line::kLines).at(0).toDict();
        setDicLong(l, line::kType, line::kPrintJobOther);
        setDicLong(l, QStringLiteral("PramselTyp"), 1);
        return firstLineRow(demoInvoiceWindow());
    }

    // The demo invoice's first line as the data holds it now.
    Dict firstLine()
    {
        return dicArray(controller()->Faktur->faktDic(demoInvoice()), line::kLines).at(0).toDict();
    }

    // The serial mail to the first contact, given a mail address.
    void serialMail()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        auto *list = visibleWindow<ClPersonList>();
        setDicStr(persAdrEntry(list->disp().at(0).toDict(), 0), QStringLiteral("E-Mail"),
                  QStringLiteral("kunde@example.org"));
        clickRow(list->listView(), 0);
        list->contextMenu->findChild<QAction *>(QStringLiteral("serienEmails"))->trigger();
    }

    // The document list showing every document, with the demo invoice's
    // row; -1 when it does not show.
    ClFakturList *documents(int *invoiceRow)
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
        auto *list = visibleWindow<ClFakturList>();
        list->filterPopup->setCurrentIndex(list->filterPopup->findData(kFilterAll));
        Q_EMIT list->filterPopup->activated(list->filterPopup->currentIndex());
        *invoiceRow = -1;
        for (qsizetype r = 0; r < list->numberOfRows(); ++r)
            if (list->recordIndexOfRow(r) == demoInvoice())
                *invoiceRow = int(r);
        return list;
    }
    // The item of the document list's context menu on the demo invoice.
    void onDemoInvoice(const QString &item)
    {
        int row = -1;
        ClFakturList *list = documents(&row);
        ASSERT_GE(row, 0);
        chooseContextMenu(list->listView(), row, item);
    }
    // The first two documents of the list marked and mailed, their
    // customers given a mail address.
    void batchMail()
    {
        int row = -1;
        ClFakturList *list = documents(&row);
        ClFaktur &docs = *controller()->Faktur;
        for (int r : {0, 1})
            setDicStr(persAdrEntry(faktcontacts::persDicForLink(docs.fakt(list->recordIndexOfRow(r)).fPersLink()), 0),
                      QStringLiteral("E-Mail"), QStringLiteral("kunde@example.org"));
        QAbstractItemView *view = list->listView();
        clickRow(view, 0, 1);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          view->visualRect(view->model()->index(1, 1)).center());
        list->contextMenu->findChild<QAction *>(QStringLiteral("emailPDF"))->trigger();
    }
    // The item of the article list's context menu on its first article.
    void onFirstArticle(const QString &item)
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
        chooseContextMenu(visibleWindow<ClArtikelWindow>()->listView(), 0, item);
    }

    static const std::vector<Row> &rows();
    // The group lists of contacts, articles and documents, and their
    // condition dialogs.
    static const std::vector<Row> &groupRows();
    // The rows of the record editors and the lists they and the record
    // lists open.
    static const std::vector<Row> &recordRows();
    // The dialogs the list windows' actions open.
    static const std::vector<Row> &actionRows();
    // The windows the calculation of an inkjet print job opens.
    static const std::vector<Row> &printJobRows();
    // Small lists whose first entry is renamed in its cell.
    static const std::vector<Row> &renameRows();

    // The demo invoice's first line made an inkjet print job; its row in
    // the document window.
    int inkjetLineRow()
    {
        const int row = printJobLineRow();
        const Dict l = dicArray(controller()->Faktur->faktDic(demoInvoice()), line::kLines).at(0).toDict();
        setDicLong(l, line::kType, line::kPrintJobInkjet);
        return row;
    }

    // The dialog and list kinds found that neither a row walks nor declare
    // that a stop drops their input, sorted.
    static QStringList withoutRowOrOptOut(const DialogKinds &found);

    // Opens the row's window, types the marker, stops the program, starts
    // it again; true when the marker is kept.
    void walk(const Row &row, const QString &marker);

    using AppTest::chooseContextMenu;
    using AppTest::chooseMenu;
    using AppTest::chooseWindowMenu;
    using AppTest::clickRow;
    using AppTest::clickToolbar;
    using AppTest::doubleClickRow;
    using AppTest::visibleWindow;

    // The editor of the row's cell in the column, opened by a double-click
    // as a person opens it; null when none opened.
    static QWidget *cellEditor(QAbstractItemView *view, int row, int column)
    {
        if (!view || column < 0)
            return nullptr;
        doubleClickRow(view, row, column);
        return view->indexWidget(view->currentIndex());
    }

    // A user's new entry in a list window: the window made active, "New"
    // clicked and, where that opens no cell, its last row's name
    // double-clicked; the cell to type into, null when none opened.
    QLineEdit *newEntryCell(QWidget *window)
    {
        auto *list = qobject_cast<ClBase *>(window);
        if (!list || !QTest::qWaitFor([window] {
                QApplication::setActiveWindow(window);
                return window->isActiveWindow();
            }))
            return nullptr;
        QAbstractItemView *view = list->listView();
        clickToolbar(window, QStringLiteral("New"));
        const int nameColumn = list->model()->columnOf(QStringLiteral("Name"));
        auto *cell = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        if (!cell) // the name, where it is not the row's first column
            cell = qobject_cast<QLineEdit *>(
                view->indexWidget(view->model()->index(int(list->numberOfRows()) - 1, nameColumn)));
        if (!cell) {
            doubleClickRow(view, int(list->numberOfRows()) - 1, nameColumn);
            cell = qobject_cast<QLineEdit *>(view->indexWidget(view->currentIndex()));
        }
        return cell;
    }

    // The editor of the row's name in a list window made active, opened as
    // a person renames an entry.
    static QWidget *nameCell(QWidget *window, int row)
    {
        auto *list = qobject_cast<ClBase *>(window);
        if (!list || !madeActive(window))
            return nullptr;
        return cellEditor(list->listView(), row, list->model()->columnOf(QStringLiteral("Name")));
    }
    static bool madeActive(QWidget *window)
    {
        return QTest::qWaitFor([window] {
            QApplication::setActiveWindow(window);
            return window->isActiveWindow();
        });
    }

    // The editor of the first contact of the contact list.
    ClEditPerson *contactEditor()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        doubleClickRow(visibleWindow<ClPersonList>()->listView(), 0);
        return visibleWindow<ClEditPerson>();
    }

    // The editor of the first article of the article list.
    ClEditArtikel *articleEditor()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
        doubleClickRow(visibleWindow<ClArtikelWindow>()->listView(), 0);
        return visibleWindow<ClEditArtikel>();
    }
    // The first article of the article list, and its context menu's item.
    void articleListMenu(const QString &item)
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
        chooseContextMenu(visibleWindow<ClArtikelWindow>()->listView(), 0, item);
    }
    // The first contact of the contact list, and its context menu's item.
    void contactListMenu(const QString &item)
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
        chooseContextMenu(visibleWindow<ClPersonList>()->listView(), 0, item);
    }

    // The article whose bundle a row edits.
    qint64 bundleOwner = 0;
    // The contact whose birthday a row picks, and the day.
    qint64 birthdayContact = 0;
    QDate birthday;
};

const std::vector<StopKeepsInput::Row> &StopKeepsInput::rows()
{
    static const std::vector<Row> all = {
        {"ClEditArtikelAnzahl", "bezeichnungField",
         [](StopKeepsInput &t) {
             ClFormular *w = t.demoInvoiceWindow();
             t.doubleClickRow(w->outlineView(), firstLineRow(w));
         }},
        {"ClEditFaktur", "bemerkField",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("editData"));
         }},
        {"ClEditKonto", "bezeichnungField", [](StopKeepsInput &t) { t.doubleClickRow(t.accounts()->listView(), 0); }},
        {"ClEditKontengruppe", "bezeichnungField",
         [](StopKeepsInput &t) {
             t.chooseContextMenu(t.accounts()->listView(), 0, QStringLiteral("Gruppe/editKontengruppe"));
         }},
        {"ClEditAfA", "bezeichnungField",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openAfa"));
             t.clickToolbar(t.visibleWindow<ClAfaList>(), QStringLiteral("New"));
         }},
        {"ClEditBuchung", "bezeichnungField",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openBuchungen"));
             t.clickToolbar(t.visibleWindow<ClBuchungList>(), QStringLiteral("New"));
         }},
        {"ClZahlart", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.chooseContextMenu(t.visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openZahlartBox"));
         }},
        {"ClOrViPrefs", "updateServerField",
         [](StopKeepsInput &t) { t.chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences")); }, false},
        {"ClEditPexo", "bemerkField",
         [](StopKeepsInput &t) {
             setPrefBool(QStringLiteral("RadhandelModul"), true);
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPexo"));
             t.clickToolbar(t.visibleWindow<ClPexoList>(), QStringLiteral("New"));
         }},
        {"ClEditVostek", "abfahrtField",
         [](StopKeepsInput &t) {
             ClFormular *w = t.demoInvoiceWindow();
             t.doubleClickRow(w->outlineView(), firstLineRow(w));
         },
         true, [](QWidget *lineEditor) { ModalDriver::clickButton(lineEditor, QStringLiteral("editVostekBut")); }},
        {"ClWetlinEmailBox", "textView",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("editData"));
         },
         true,
         [](QWidget *header) {
             auto *editor = qobject_cast<ClEditFaktur *>(header);
             ASSERT_NE(editor, nullptr);
             QAction *item = editor->wetlinMenu->findChild<QAction *>(QStringLiteral("wetlinEmail100"));
             ASSERT_NE(item, nullptr);
             item->trigger();
         }},
        {"ClEditMailText", "subjectField",
         [](StopKeepsInput &t) { t.serialMail(); }},
        {"ClEditZusatzText", "textView",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("editZusatzOben"));
         }},
        {"ClZusatztextListbox", "",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("editZusatzUnten"));
         },
         true, [](QWidget *text) { ModalDriver::clickButton(text, QStringLiteral("editListeZusatztext")); }},
        {"ClMailTextListbox", "",
         [](StopKeepsInput &t) { t.serialMail(); },
         true, [](QWidget *mail) { ModalDriver::clickButton(mail, QStringLiteral("editListeMailText")); }},
        {"ClAnredeBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.chooseContextMenu(t.visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openAnredeBox"));
         }},
        {"ClPrefTableBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Funktionen"), QStringLiteral("preferences"));
             auto *window = t.visibleWindow<ClOrViPrefs>();
             ASSERT_TRUE(choosePrefPage(window, QStringLiteral("Aufträge")));
             QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("ImportContactGroupsButton")),
                               Qt::LeftButton);
         }},
        // After the rows on the demo invoice's first line: it turns it into a print job.
        {"ClKalkulation", "beschreibungView",
         [](StopKeepsInput &t) { t.doubleClickRow(t.demoInvoiceWindow()->outlineView(), t.printJobLineRow()); }},
        // After the rows on the demo firm's data: a new firm.
        {"ClMandant", "nameField",
         [](StopKeepsInput &t) { t.chooseMenu(QStringLiteral("Mandant"), QStringLiteral("mandantAnpassen")); }, true,
         [](QWidget *firms) { clickToolbar(firms, QStringLiteral("New")); }},
    };
    return all;
}

const std::vector<StopKeepsInput::Row> &StopKeepsInput::groupRows()
{
    static const std::vector<Row> all = {
        {"ClEditPersCondition", "valueField",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.chooseContextMenu(t.visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openPersGroupBox"));
         },
         true, [](QWidget *groups) { clickToolbar(groups, QStringLiteral("NewCondition")); }},
        {"ClPersonGroupBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.chooseContextMenu(t.visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openPersGroupBox"));
         }},
        {"ClEditArtklCondition", "valueField",
         [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Artikelgruppen …")); }, true,
         [](QWidget *groups) { clickToolbar(groups, QStringLiteral("NewCondition")); }},
        {"ClArtikelGroupBox", "", [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Artikelgruppen …")); }},
        // The groups as the chooser of the document list's project condition.
        {"ClProjektBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFakturierung"));
             QComboBox *filter = t.visibleWindow<ClFakturList>()->filterPopup;
             filter->setCurrentIndex(filter->findData(kFilterConditions));
             Q_EMIT filter->activated(filter->currentIndex());
         }},
    };
    return all;
}

const std::vector<StopKeepsInput::Row> &StopKeepsInput::recordRows()
{
    static const std::vector<Row> all = {
        {"ClEditPerson", "strasse", [](StopKeepsInput &t) { t.contactEditor(); }, false},
        // The name of a new attachment, typed once its file is chosen.
        {"ClAnhangBox", "",
         [](StopKeepsInput &t) {
             ClEditPerson *editor = t.contactEditor();
             ASSERT_NE(editor, nullptr);
             ModalDriver::clickButton(editor, QStringLiteral("anhangButton"));
         },
         true, {},
         [](StopKeepsInput &, QWidget *window) -> QWidget * {
             auto *list = qobject_cast<ClBase *>(window);
             QTemporaryDir folder;
             const QString path = folder.filePath(QStringLiteral("Beilage.txt"));
             QFile file(path);
             if (!list || !madeActive(window) || !file.open(QIODevice::WriteOnly) || file.write("Beilage\n") < 0)
                 return nullptr;
             file.close();
             ModalDriver panel([path](QWidget *modal) { ModalDriver::chooseFile(modal, path); });
             clickToolbar(window, QStringLiteral("New"));
             return list->listView()->indexWidget(list->listView()->currentIndex());
         }},
        {"ClEditArtikel", "bezeichnungField", [](StopKeepsInput &t) { t.articleEditor(); }, false},
        {"ClPreisListbox", "",
         [](StopKeepsInput &t) {
             ClEditArtikel *editor = t.articleEditor();
             ASSERT_NE(editor, nullptr);
             ModalDriver::clickButton(editor, QStringLiteral("kundenPreiseButton"));
         }},
        // A member added from the article pop-up, its own price typed.
        {"ClBundleListbox", "",
         [](StopKeepsInput &t) {
             ClEditArtikel *editor = t.articleEditor();
             ASSERT_NE(editor, nullptr);
             t.bundleOwner = dicLong(editor->aktDic, artkey::kLink);
             ModalDriver::clickButton(editor, QStringLiteral("bundleButton"));
         },
         true, {},
         [](StopKeepsInput &t, QWidget *window) -> QWidget * {
             auto *box = qobject_cast<ClBundleListbox *>(window);
             if (!box || !madeActive(window))
                 return nullptr;
             QComboBox *popup = box->addArtikelPopup;
             int item = 1;
             while (item < popup->count() && popup->itemData(item).toLongLong() == t.bundleOwner)
                 ++item;
             if (item >= popup->count())
                 return nullptr;
             popup->showPopup();
             QAbstractItemView *items = popup->view();
             QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier,
                               items->visualRect(items->model()->index(item, 0)).center());
             return cellEditor(box->listView(), int(box->numberOfRows()) - 1,
                               box->model()->columnOf(QStringLiteral("Preis")));
         },
         "47,11",
         [](StopKeepsInput &t) {
             for (const Value &member : dicArray(artklDicForLink(t.bundleOwner), artkey::kBundleArray).items())
                 if (dicLong(member.toDict(), artkey::kBundleVK) == 4711)
                     return true;
             return false;
         }},
        // The birthday picked in the calendar of its date field.
        {"ClEditDatumGrafik", "",
         [](StopKeepsInput &t) {
             ClEditPerson *editor = t.contactEditor();
             ASSERT_NE(editor, nullptr);
             t.birthdayContact = dicLong(editor->aktDic, reckey::kLink);
             const QPoint at = editor->birthDate->rect().center();
             QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->birthDate->mapToGlobal(at));
             QCoreApplication::sendEvent(editor->birthDate, &event);
         },
         true, {},
         [](StopKeepsInput &t, QWidget *window) -> QWidget * {
             auto *calendar = window->findChild<QCalendarWidget *>();
             auto *days = calendar ? calendar->findChild<QTableView *>() : nullptr;
             if (!days || !madeActive(window))
                 return nullptr;
             days->setFocus();
             QTest::keyClick(days, Qt::Key_Right);
             t.birthday = calendar->selectedDate();
             return calendar;
         },
         "",
         [](StopKeepsInput &t) {
             const Dict entry = persAdrEntry(persDicForLink(t.birthdayContact), 0);
             return dicHas(entry, QStringLiteral("Geburtstag")) &&
                    dayNumberOfDate(dicDate(entry, QStringLiteral("Geburtstag"))) ==
                        dayNumberOfDate(Date::fromDateTime(QDateTime(t.birthday, QTime(12, 0))));
         }},
        {"ClArtikelEinheit", "", [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Einheiten …")); }},
        {"ClWebsites", "", [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Websites des Artikels …")); }},
        // Its texts are made in the article editor; here one is renamed.
        {"ClArtklTextListbox", "",
         [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Infotexte des Artikels …")); }, true, {},
         [](StopKeepsInput &, QWidget *window) { return nameCell(window, 0); }},
        // New contact persons are made in the contact editor; here one is named.
        {"ClAnsprechpartnerBox", "",
         [](StopKeepsInput &t) { t.contactListMenu(QStringLiteral("openAnsprechpartnerBox")); }, true, {},
         [](StopKeepsInput &, QWidget *window) { return nameCell(window, 0); }},
        {"ClSubStatusListbox", "",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("changeSubStatus"));
         }},
        {"ClColumnBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.chooseWindowMenu(t.visibleWindow<ClPersonList>(), QStringLiteral("headerMenu"),
                                QStringLiteral("manageColumns"));
         },
         true, {},
         [](StopKeepsInput &, QWidget *window) -> QWidget * {
             auto *box = qobject_cast<ClColumnBox *>(window);
             return box ? cellEditor(box->table(), 0, box->model()->columnOf(QStringLiteral("Name"))) : nullptr;
         }},
        // A new firm is named in its own dialog; here an existing one is renamed.
        {"ClMandantBox", "",
         [](StopKeepsInput &t) { t.chooseMenu(QStringLiteral("Mandant"), QStringLiteral("mandantAnpassen")); }, true,
         {}, [](StopKeepsInput &, QWidget *window) { return nameCell(window, 0); }},
    };
    return all;
}

const std::vector<StopKeepsInput::Row> &StopKeepsInput::actionRows()
{
    static const std::vector<Row> all = {
        {"ClChangePrice", "endziffernField", [](StopKeepsInput &t) { t.onFirstArticle(QStringLiteral("changeVK")); }},
        {.kind = "ClZusatzRabatt",
         .field = "rabbatField",
         .open = [](StopKeepsInput &t) { t.onFirstArticle(QStringLiteral("zusatzRabatt")); },
         .marker = "93,17"},
        {.kind = "ClQuilBundle",
         .field = "nameField",
         .open =
             [](StopKeepsInput &t) {
                 setPrefBool(QStringLiteral("MischungenModul"), true);
                 t.onFirstArticle(QStringLiteral("newQuilBundle"));
             },
         .before = [](QWidget *mixture) { qobject_cast<ClQuilBundle *>(mixture)->createChecks[2]->click(); }},
        {"ClAnzahlungBox", "",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("openAnzahlung"));
         }},
        {"ClLieferzeit", "",
         [](StopKeepsInput &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"),
                                QStringLiteral("Lieferzeit/lieferzeitAnpassen"));
         }},
        {.kind = "ClBrenkowEingang",
         .field = "schweroelField",
         .open =
             [](StopKeepsInput &t) {
                 setPrefBool(QStringLiteral("MischungenModul"), true);
                 t.onDemoInvoice(QStringLiteral("listeBrenkow"));
             },
         .marker = "4711093"},
        {"ClFormularListbox", "",
         [](StopKeepsInput &t) { t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openFormateBox")); }, false},
        {"ClBankX", "zweckField",
         [](StopKeepsInput &t) {
             const Dict customer =
                 faktcontacts::persDicForLink(t.controller()->Faktur->fakt(t.demoInvoice()).fPersLink());
             setDicStr(customer, perskey::kKonto, QStringLiteral("DE02 1203 0000 0000 2020 51"));
             setDicStr(customer, perskey::kMandatId, QStringLiteral("KRUEGER-1"));
             setDicDate(customer, perskey::kMandatDatum, dateOfDayNumber(todayDayNumber()));
             t.onDemoInvoice(QStringLiteral("sendBankX"));
         }},
        {"ClEMailBetreff", "subjectField", [](StopKeepsInput &t) { t.batchMail(); }},
        // The demo firm has no data password: the note is kept as typed.
        {"ClSecretTextBox", "",
         [](StopKeepsInput &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             t.doubleClickRow(t.visibleWindow<ClPersonList>()->listView(), 0);
             auto *editor = t.visibleWindow<ClEditPerson>();
             auto *tabs = editor->findChild<QTabWidget *>();
             for (int i = 0; i < tabs->count(); ++i)
                 if (tabs->widget(i)->isAncestorOf(editor->secretTextButton))
                     QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
             QTest::mouseClick(editor->secretTextButton, Qt::LeftButton);
         }},
    };
    return all;
}

const std::vector<StopKeepsInput::Row> &StopKeepsInput::printJobRows()
{
    const auto calculation = [](StopKeepsInput &t) {
        t.doubleClickRow(t.demoInvoiceWindow()->outlineView(), t.inkjetLineRow());
    };
    static const std::vector<Row> all = {
        {"ClPramselDruckerBox", "", calculation, true,
         [](QWidget *calc) {
             auto *printers = calc->findChild<QComboBox *>(QStringLiteral("druckerPopup"));
             ASSERT_NE(printers, nullptr) << "no calculation came up";
             printers->setCurrentIndex(printers->count() - 1); // "Drucker anpassen …"
             Q_EMIT printers->activated(printers->currentIndex());
         }},
        {"ClPramselTintenBox", "artklNrField", calculation, true,
         [](QWidget *calc) { ModalDriver::clickButton(calc, QStringLiteral("tintenButton")); }},
        // The front's colour "Sonderfarben …" of a digital print job: three
        // passes of white.
        {.kind = "ClEditSonderfarben",
         .field = "",
         .open = [](StopKeepsInput &t) { t.doubleClickRow(t.demoInvoiceWindow()->outlineView(), t.printJobLineRow()); },
         .through =
             [](QWidget *calc) {
                 auto *front = calc->findChild<QComboBox *>(QStringLiteral("PramselUSFarbe"));
                 ASSERT_NE(front, nullptr) << "no calculation came up";
                 front->setCurrentIndex(front->findData(qint64(3)));
                 Q_EMIT front->activated(front->currentIndex());
             },
         .cell = [](StopKeepsInput &, QWidget *box) -> QWidget * {
             return box->findChild<QSpinBox *>(QStringLiteral("weissField"));
         },
         .number = "3",
         .kept =
             [](StopKeepsInput &t) {
                 const Array slots = dicObject(t.firstLine(), pj::sfArrayKey(u'U', u'S')).toArray();
                 return slots && slots.count() > 2 && dicLong(slots.at(2).toDict(), pj::kSFAnzahl) == 3;
             }},
        // The internal finishing: an article ticked, its count typed.
        {.kind = "ClPramselEVBox",
         .field = "",
         .open =
             [calculation](StopKeepsInput &t) {
                 // The finishing article, and the one the calculation
                 // prices internal finishing by.
                 for (const char *nr : {"WTV-Falzen", "JX EV-Intern"}) {
                     if (findArtklByNr(QString::fromLatin1(nr), false))
                         continue;
                     const Dict a = newArtikelDic(Dict(), true, true);
                     setDicStr(a, artkey::kNr, QString::fromLatin1(nr));
                     setDicStr(a, artkey::kBezeich, QString::fromLatin1(nr));
                     setDicBool(a, pj::kWTVInt, nr[0] == 'W');
                 }
                 calculation(t);
             },
         .through = [](QWidget *calc) { ModalDriver::clickButton(calc, QStringLiteral("intEVButton")); },
         .cell = [](StopKeepsInput &, QWidget *window) -> QWidget * {
             auto *box = qobject_cast<ClPramselEVBox *>(window);
             if (!box)
                 return nullptr;
             int row = -1;
             for (qsizetype r = 0; r < box->numberOfRows(); ++r)
                 if (dicString(box->rowRecord(r), artkey::kNr) == QLatin1String("WTV-Falzen"))
                     row = int(r);
             if (row < 0)
                 return nullptr;
             QAbstractItemView *view = box->listView();
             // The tick: a click on the check box of the row's cell.
             QStyleOptionViewItem option;
             option.initFrom(view);
             option.rect = view->visualRect(view->model()->index(row, box->model()->columnOf(QStringLiteral("Activ"))));
             option.features |= QStyleOptionViewItem::HasCheckIndicator;
             const QRect check = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
             QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, check.center());
             return cellEditor(view, row, box->model()->columnOf(QStringLiteral("Count")));
             return cellEditor(view, row, box->model()->columnOf(QStringLiteral("Count")));
         },
         .number = "7",
         .kept =
             [](StopKeepsInput &t) {
                 const Array taken = dicObject(t.firstLine(), pj::kIntEV).toArray();
                 if (!taken)
                     return false;
                 for (const Value &v : taken.items())
                     if (dicString(v.toDict(), artkey::kNr) == QLatin1String("WTV-Falzen"))
                         return dicDouble(v.toDict(), QStringLiteral("Count")) == 7.0;
                 return false;
             }},
    };
    return all;
}

void StopKeepsInput::walk(const Row &row, const QString &marker)
{
    const QByteArray kindName = QByteArrayLiteral("orv::") + row.kind;
    const int before = terminations();
    SystemStop stop([this, before] { return terminations() - before; });
    bool typed = false;
    const auto typeAndStop = [&](QWidget *window) {
        if (row.before)
            row.before(window);
        if (row.cell) {
            QWidget *field = row.cell(*this, window);
            ASSERT_NE(field, nullptr) << "no cell to type into";
            if (row.number && *row.number) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, QString::fromLatin1(row.number));
            } else if (!row.number) {
                typeAtEnd(field, marker);
            }
            // Left as a person leaves it: the cell still being typed into.
            if (inItemView(field)) {
                ASSERT_TRUE(field->isVisible()) << "the cell's editor closed before the stop";
            }
        } else if (auto *list = qobject_cast<ClBase *>(window); list && !*row.field) {
            // A list: a new entry, its name typed into the cell, which is
            // left open.
            QLineEdit *cell = newEntryCell(list);
            ASSERT_NE(cell, nullptr) << "New opened no cell";
            QTest::keyClicks(cell, marker);
            ASSERT_TRUE(cell->isVisible()) << "the cell's editor closed before the stop";
        } else {
            QWidget *field = fieldToType(window, row.field);
            ASSERT_NE(field, nullptr) << "no field to type into";
            typeAtEnd(field, marker);
        }
        typed = true;
        stop.send();
    };
    if (row.modal) {
        const auto actOn = [&](QWidget *modal) {
            // A small dialog's window is named after it.
            EXPECT_TRUE(modal->inherits(kindName.constData()) ||
                        QStringLiteral("Cl") + modal->objectName() == QLatin1String(row.kind))
                << "another window came up: " << modal->metaObject()->className() << " "
                << (qobject_cast<QMessageBox *>(modal) ? qPrintable(qobject_cast<QMessageBox *>(modal)->text()) : "");
            typeAndStop(modal);
        };
        ModalDriver driver([&](QWidget *modal) {
            if (!row.through) {
                actOn(modal);
                return;
            }
            ModalDriver inner(actOn);
            row.through(modal);
            EXPECT_TRUE(inner.acted());
        });
        row.open(*this);
        EXPECT_TRUE(driver.acted());
    } else {
        row.open(*this);
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits(kindName.constData()))
                window = w;
        ASSERT_NE(window, nullptr) << "it did not open";
        typeAndStop(window);
    }
    ASSERT_TRUE(typed);
    ASSERT_TRUE(stop.endedInOrder(controller()));

    ScriptPrompter offers; // answers the recovery offer "Später"
    setPrompter(&offers);
    startAgain();
    setPrompter(nullptr);
    if (row.kept) {
        EXPECT_TRUE(row.kept(*this)) << "what was typed or picked is not in the data";
        return;
    }
    if (storedInData(marker))
        return;
    const QString copy = recoveryCopyWith(marker);
    ASSERT_FALSE(copy.isEmpty()) << "the typed text is neither in the data nor in a recovery copy";
    bool offered = false;
    for (const BoxRequest &box : offers.shown())
        offered = offered || (box.text.contains(copy) && box.text.contains(QStringLiteral("nicht übernommen")));
    EXPECT_TRUE(offered) << "the start did not offer " << qPrintable(copy) << " with its reason";
}

QStringList StopKeepsInput::withoutRowOrOptOut(const DialogKinds &found)
{
    // Kinds the dialog and list bases keep at a stop as everywhere, which
    // no row walks yet. No kind may join them: a new one gets a row.
    static const QSet<QString> notWalkedYet = {
        // Nothing is typed into the list itself: a template's texts are typed
        // into its own dialog, which a row walks.
        "ClWetlinEmailListbox",
        // No menu opens it: it comes up inside a start that finds a crash report.
        "ClCrashlog",
        // Nothing in the program opens it.
        "ClPersonMitarbeiterBox",
    };
    QSet<QString> walked;
    for (const auto *group : {&rows(), &groupRows(), &recordRows(), &actionRows(), &printJobRows()})
        for (const Row &row : *group)
            walked.insert(QString::fromLatin1(row.kind));
    QStringList missing;
    for (const QString &kind : found.kinds)
        if (!walked.contains(kind) && !found.optedOut.contains(kind) && !notWalkedYet.contains(kind))
            missing << kind;
    missing.sort();
    return missing;
}

TEST_F(StopKeepsInput, EveryDialogAndListKindHasARowOrDropsItsInputByDeclaration)
{
    const DialogKinds found = dialogKindsUnder({QStringLiteral(ORV_SOURCE_DIR)});
    ASSERT_GT(found.kinds.size(), 20) << "the sources were not found under " ORV_SOURCE_DIR;
    EXPECT_EQ(joined(withoutRowOrOptOut(found)), "") << "neither a row nor a declared opt-out";
}

// The check on a planted tree beside the sources: kinds derived through
// classes between them and a dialog or list base, the sources' own and
// planted ones, are found; a base class that is made itself is a kind too;
// a kind whose base declares the opt-out has it.
TEST(StopRowCheck, FindsAKindDerivedThroughAnotherClassWithNeitherRowNorOptOut)
{
    const DialogKinds found =
        dialogKindsUnder({QStringLiteral(ORV_SOURCE_DIR), QStringLiteral(ORV_SOURCE_DIR "/tests/app/planted-kinds")});
    EXPECT_EQ(joined(StopKeepsInput::withoutRowOrOptOut(found)),
              "ClPlantedCondition | ClPlantedLineList | ClPlantedMadeList");
    for (const char *kind : {"ClPlantedNetworkList", "ClPlantedQuietList"})
        EXPECT_TRUE(found.optedOut.contains(QString::fromLatin1(kind))) << kind << " declares no opt-out";
    EXPECT_FALSE(found.kinds.contains(QStringLiteral("ClPlantedListBase"))) << "a base nobody makes is no kind";
}

TEST_F(StopKeepsInput, AStopKeepsWhatWasTypedInEveryDialogAndList)
{
    int n = 0;
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.kind);
        walk(row, QStringLiteral("Haltwort%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StopKeepsInput, AStopKeepsWhatWasTypedInTheGroupListsAndTheirConditions)
{
    int n = 0;
    for (const Row &row : groupRows()) {
        SCOPED_TRACE(row.kind);
        walk(row, QStringLiteral("Gruppenwort%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StopKeepsInput, AStopKeepsWhatWasTypedInEveryRecordDialogAndList)
{
    int n = 0;
    for (const Row &row : recordRows()) {
        SCOPED_TRACE(row.kind);
        walk(row, QStringLiteral("Haltsatz%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StopKeepsInput, AStopKeepsWhatWasTypedInTheDialogsOfTheListsActions)
{
    int n = 0;
    for (const Row &row : actionRows()) {
        SCOPED_TRACE(row.kind);
        walk(row, row.marker ? QString::fromLatin1(row.marker) : QStringLiteral("Aktionswort%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

TEST_F(StopKeepsInput, AStopKeepsWhatWasTypedInTheWindowsOfAPrintJobsCalculation)
{
    int n = 0;
    for (const Row &row : printJobRows()) {
        SCOPED_TRACE(row.kind);
        walk(row, row.marker ? QString::fromLatin1(row.marker) : QStringLiteral("Druckwort%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

const std::vector<StopKeepsInput::Row> &StopKeepsInput::renameRows()
{
    const auto firstName = [](StopKeepsInput &, QWidget *window) { return nameCell(window, 0); };
    static const std::vector<Row> all = {
        {"ClAnredeBox", "", [](StopKeepsInput &t) { t.contactListMenu(QStringLiteral("openAnredeBox")); }, true, {},
         firstName},
        {"ClZahlart", "", [](StopKeepsInput &t) { t.contactListMenu(QStringLiteral("openZahlartBox")); }, true, {},
         firstName},
        {"ClArtikelEinheit", "", [](StopKeepsInput &t) { t.articleListMenu(QStringLiteral("Einheiten …")); }, true,
         {}, firstName},
        {"ClGroupListbox", "", [](StopKeepsInput &t) { t.contactListMenu(QStringLiteral("openPersGroupBox")); }, true,
         {}, firstName},
    };
    return all;
}

// An entry's name typed into its cell, neither Return nor Tab pressed: the
// stop takes it as OK takes it.
TEST_F(StopKeepsInput, AStopKeepsANameStillBeingTypedIntoTheCellOfASmallList)
{
    int n = 0;
    for (const Row &row : renameRows()) {
        SCOPED_TRACE(row.kind);
        walk(row, QStringLiteral("Zellwort%1x").arg(++n));
        if (HasFatalFailure())
            return;
    }
}

// A payment method added with OK is in the contact file at the next start.
TEST_F(StopKeepsInput, ANewPaymentMethodIsKeptAfterTheQuit)
{
    ModalDriver driver([&](QWidget *window) {
        QLineEdit *cell = newEntryCell(window);
        ASSERT_NE(cell, nullptr) << "New opened no cell";
        QTest::keyClicks(cell, QStringLiteral("Vorkasse Neu"));
        QTest::keyClick(cell, Qt::Key_Return);
        ModalDriver::clickButton(window, QStringLiteral("okButton"));
    });
    chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
    chooseContextMenu(visibleWindow<ClPersonList>()->listView(), 0, QStringLiteral("openZahlartBox"));
    EXPECT_TRUE(storedInData(QStringLiteral("Vorkasse Neu"))) << "not taken";
    TestPrompter boxes;
    ASSERT_TRUE(quitFromMenu());
    startAgain();
    EXPECT_TRUE(storedInData(QStringLiteral("Vorkasse Neu"))) << "lost at the quit";
}
