// A stop by the system (one SIGTERM through the program's own wiring) while
// a number field still holds what was typed, the focus still in it: a
// number is taken as leaving the field takes it; a typo never overwrites
// the stored value, which the next start still has, and the dialog's input
// is offered as a recovery copy naming the field and the refused text.

#include "articles/ArtikelRecord.h"
#include "articles/ArtikelStore.h"
#include "articles/ui/ClArtikelWindow.h"
#include "articles/ui/ClEditArtikel.h"
#include "bookkeeping/ClKonto.h"
#include "bookkeeping/KontoListActions.h"
#include "bookkeeping/ui/ClKontoList.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "contacts/ui/ClEditPerson.h"
#include "contacts/ui/ClPersonList.h"
#include "controller/ClOrVi.h"
#include "core/boxes/ScriptPrompter.h"
#include "core/record/Accessors.h"
#include "core/record/RecordKeys.h"
#include "documents/ClFaktur.h"
#include "documents/FakturDicView.h"
#include "documents/FormArtklDic.h"
#include "documents/ui/ClFormular.h"
#include "documents/ui/DocumentWindows.h"
#include "output/RecoveryCopies.h"
#include "output/rtf/Rtf.h"
#include "tests/app/AppFixture.h"
#include "tests/app/SystemStop.h"
#include "tests/support/ModalDriver.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

using namespace orv;
using namespace orv::test;

namespace {

const QString kProvision = QStringLiteral("ProvisionProz");

// The recovery copies' texts by their file names.
QHash<QString, QString> recoveryCopies()
{
    QHash<QString, QString> copies;
    const QDir folder(recoveryFolder());
    for (const QString &name : folder.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            copies.insert(name, readRtf(file.readAll()).text);
    }
    return copies;
}

// The page of every tab widget the field lies on clicked, as a person
// brings the field into view.
void showPageOf(QWidget *field)
{
    for (QWidget *page = field; page; page = page->parentWidget()) {
        auto *tabs = qobject_cast<QTabWidget *>(page->parentWidget() ? page->parentWidget()->parentWidget() : nullptr);
        if (!tabs)
            continue;
        const int index = tabs->indexOf(page);
        if (index >= 0 && tabs->currentIndex() != index)
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    }
}

} // namespace

class StopTypedNumbers : public AppTest {
public:
    // A kind of checked number field, in the dialog a person types it into.
    struct Field {
        const char *kind;  // the dialog's class
        const char *field; // the field's objectName
        const char *title; // the name the recovery copy gives it
        // Finds the record and gives it a value to keep where the demo firm
        // has none.
        std::function<void(StopTypedNumbers &)> prepare;
        // Opens the dialog; a modal one comes up inside.
        std::function<void(StopTypedNumbers &)> open;
        // The class of a dialog that is not modal; null for a modal one.
        const QMetaObject *nonModal;
        // The value the data holds for the field now.
        std::function<double(StopTypedNumbers &)> stored;
        // What "15" is stored as.
        double fifteen;
    };

    static const std::vector<Field> &fields();

    // The first article of the article list, by its link.
    qint64 article = 0;
    // The first money account of the account list, by its index.
    qint64 account = -1;
    // The first contact of the contact list, by its link.
    qint64 contact = 0;

    ClFormular *demoInvoiceWindow()
    {
        ClFormular *w = controller()->documentWindows->openFaktur(demoInvoice());
        settle();
        return w;
    }
    Dict demoInvoiceDic() { return controller()->Faktur->faktDic(demoInvoice()); }
    Dict firstLine() { return dicArray(demoInvoiceDic(), line::kLines).at(0).toDict(); }
    ClKontoList *accounts()
    {
        chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openKonten"));
        auto *list = visibleWindow<ClKontoList>();
        list->setFilter(kKontoFilterGeld);
        return list;
    }

    // Types the text over what the field holds, leaves the focus in it
    // and stops the program.
    static void typeAndStop(QWidget *window, const Field &f, const QString &text, SystemStop &stop)
    {
        auto *field = window->findChild<QLineEdit *>(QString::fromLatin1(f.field));
        ASSERT_NE(field, nullptr) << "no field " << f.field;
        showPageOf(field);
        window->activateWindow();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        ASSERT_EQ(field->text(), text);
        stop.send();
    }

    // Opens the field's dialog, types the text, stops the program and
    // starts it again; the recovery offers the start showed.
    QList<BoxRequest> typeStopAndStartAgain(const Field &f, const QString &text)
    {
        const int before = terminations();
        SystemStop stop([this, before] { return terminations() - before; });
        bool typed = false;
        if (!f.nonModal) {
            ModalDriver driver([&](QWidget *modal) {
                EXPECT_TRUE(modal->inherits((QByteArrayLiteral("orv::") + f.kind).constData()))
                    << "another window came up: " << modal->metaObject()->className();
                typeAndStop(modal, f, text, stop);
                typed = true;
            });
            f.open(*this);
            EXPECT_TRUE(driver.acted());
        } else {
            f.open(*this);
            QWidget *window = visibleWindow(*f.nonModal);
            EXPECT_NE(window, nullptr) << f.kind << " did not open";
            if (window) {
                typeAndStop(window, f, text, stop);
                typed = true;
            }
        }
        EXPECT_TRUE(typed);
        EXPECT_TRUE(stop.endedInOrder(controller()));
        ScriptPrompter offers; // answers the recovery offer "Später"
        setPrompter(&offers);
        startAgain();
        setPrompter(nullptr);
        return offers.shown();
    }
};

const std::vector<StopTypedNumbers::Field> &StopTypedNumbers::fields()
{
    static const std::vector<Field> all = {
        {"ClEditArtikel", "istField", "Bestand ist",
         [](StopTypedNumbers &t) {
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openArtikel"));
             t.article = dicLong(t.visibleWindow<ClArtikelWindow>()->rowRecord(0), artkey::kLink);
         },
         [](StopTypedNumbers &t) { t.doubleClickRow(t.visibleWindow<ClArtikelWindow>()->listView(), 0); },
         &ClEditArtikel::staticMetaObject,
         [](StopTypedNumbers &t) { return double(dicLong(artklDicForLink(t.article), artkey::kBestand)); }, 1500},
        {"ClEditPerson", "provisionField", "Provision %",
         [](StopTypedNumbers &t) {
             // A commission of 7,5 % to keep.
             t.chooseMenu(QStringLiteral("Fenster"), QStringLiteral("openPersonen"));
             const Dict contact = t.visibleWindow<ClPersonList>()->rowRecord(0);
             t.contact = dicLong(contact, reckey::kLink);
             setDicDouble(contact, kProvision, 7.5);
             ClPerson::adr4c()->setChanged(contact);
         },
         [](StopTypedNumbers &t) { t.doubleClickRow(t.visibleWindow<ClPersonList>()->listView(), 0); },
         &ClEditPerson::staticMetaObject,
         [](StopTypedNumbers &t) { return dicDouble(persDicForLink(t.contact), kProvision); }, 15},
        {"ClEditArtikelAnzahl", "anzahlField", "Anzahl", [](StopTypedNumbers &) {},
         [](StopTypedNumbers &t) {
             ClFormular *w = t.demoInvoiceWindow();
             t.doubleClickRow(w->outlineView(), firstLineRow(w));
         },
         nullptr, [](StopTypedNumbers &t) { return double(dicLong(t.firstLine(), line::kAnzahl)); }, 1500},
        {"ClEditFaktur", "rabattField", "Rabatt %",
         [](StopTypedNumbers &t) {
             // A discount of 5 % to keep.
             ClFaktur &docs = *t.controller()->Faktur;
             docs.fakt(demoInvoice()).setFlag(kRabatt, true);
             FakturDicView(t.demoInvoiceDic()).setRabProz(5.0);
             docs.markFakturChanged(t.demoInvoiceDic());
         },
         [](StopTypedNumbers &t) {
             t.chooseWindowMenu(t.demoInvoiceWindow(), QStringLiteral("ActionMenu"), QStringLiteral("editData"));
         },
         nullptr, [](StopTypedNumbers &t) { return FakturDicView(t.demoInvoiceDic()).rabProz(); }, 15},
        {"ClEditKonto", "anfangsstandField", "Anfangsstand",
         [](StopTypedNumbers &t) {
             // An opening balance of 1.234,56 to keep.
             t.account = t.accounts()->recordIndexOfRow(0);
             ClKonto &store = *ClKonto::adr4c();
             setDicLong(store.kontoDic(t.account), QStringLiteral("Anfang"), 123456);
             store.setRecordChanged(t.account);
         },
         [](StopTypedNumbers &t) { t.doubleClickRow(t.visibleWindow<ClKontoList>()->listView(), 0); }, nullptr,
         [](StopTypedNumbers &t) {
             return double(dicLong(ClKonto::adr4c()->kontoDic(t.account), QStringLiteral("Anfang")));
         },
         1500},
    };
    return all;
}

// A typo ("abc", "l5") in each kind of checked number field (stock,
// commission, quantity, discount, amount), the focus still in it at the
// stop: the stored value stays, and the start offers the input as a
// recovery copy that names the field and the refused text; a number typed
// the same way is stored.
TEST_F(StopTypedNumbers, AStopNeverStoresATypoInANumberFieldAndKeepsItAsARecoveryCopy)
{
    for (const Field &f : fields()) {
        for (const QString &typed : {QStringLiteral("abc"), QStringLiteral("l5"), QStringLiteral("15")}) {
            SCOPED_TRACE(std::string(f.kind) + " " + typed.toStdString());
            const QHash<QString, QString> copiesBefore = recoveryCopies();
            f.prepare(*this);
            const double before = f.stored(*this);
            const QList<BoxRequest> offers = typeStopAndStartAgain(f, typed);
            if (HasFatalFailure())
                return;
            if (typed == QLatin1String("15")) {
                EXPECT_EQ(f.stored(*this), f.fifteen) << "the typed number was not stored";
                continue;
            }
            EXPECT_NE(before, 0.0) << "no value to keep";
            EXPECT_EQ(f.stored(*this), before) << "the typo overwrote the stored value";
            const QHash<QString, QString> copies = recoveryCopies();
            QString copy;
            for (const QString &name : copies.keys())
                if (!copiesBefore.contains(name))
                    copy = name;
            ASSERT_FALSE(copy.isEmpty()) << "no recovery copy was kept";
            const QString text = copies.value(copy);
            EXPECT_TRUE(text.contains(QString::fromLatin1(f.title) + QStringLiteral(": ") + typed))
                << "the copy does not name the field and the typo: " << text.toStdString();
            bool offered = false;
            for (const BoxRequest &box : offers)
                offered = offered || (box.rawText.contains(copy) && box.rawText.contains(QString::fromLatin1(f.title)));
            EXPECT_TRUE(offered) << "the start did not offer " << copy.toStdString() << " with the field";
        }
    }
}
