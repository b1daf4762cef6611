// The subject of a document's mail on the demo firm: a "#H" row in the
// invoice's print format names it, expanded for that invoice; without the
// row the mail keeps the document's title.

#include "controller/ClOrVi.h"
#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "documents/ClFaktur.h"
#include "documents/FakturContacts.h"
#include "documents/FakturKinds.h"
#include "documents/ui/ClFormular.h"
#include "output/documents/FormularFormats.h"
#include "tests/app/AppFixture.h"
#include "tests/app/MailRecorder.h"
#include "tests/support/TestPrompter.h"

using namespace orv;
using namespace orv::test;

namespace {

qint64 invoiceToMail()
{
    ClFaktur *store = ClFaktur::adr4c();
    for (qint64 i = 0; i < store->count(); ++i)
        if (store->fakt(i).fStatus() == kRechnung && !store->isDeleted(i))
            return i;
    return -1;
}

} // namespace

TEST_F(AppTest, TheFormatsSubjectRowNamesTheMailOfTheDocument)
{
    const qint64 invoice = invoiceToMail();
    ASSERT_GE(invoice, 0);
    ClFaktur &docs = *controller()->Faktur;
    const Dict customer = faktcontacts::persDicForLink(docs.fakt(invoice).fPersLink());
    ASSERT_TRUE(bool(customer));
    setDicStr(persAdrEntry(customer, 0), QStringLiteral("E-Mail"), QStringLiteral("einkauf@baeckerei-krueger.example"));
    ClFormular *window = controller()->getFormularWindow(invoice);
    ASSERT_NE(window, nullptr);
    MailRecorder mailProgram;
    // Mails the invoice from its window's action menu: the mail program's
    // arguments in one line.
    const auto mailFromWindow = [&](ClFormular *w, MailRecorder &recorder, bool first) {
        const qsizetype before = recorder.mails.size();
        {
            TestPrompter boxes;
            if (first)
                boxes.expect(QStringLiteral("Lagerbestand abziehen"), QStringLiteral("Escape"));
            chooseWindowMenu(w, QStringLiteral("ActionMenu"), QStringLiteral("emailPDF"));
            settle();
        }
        return recorder.mails.size() > before ? recorder.mails.last().join(u' ') : QString();
    };

    const QString plain = mailFromWindow(window, mailProgram, true);
    ASSERT_FALSE(plain.isEmpty()) << "no mail went";
    EXPECT_FALSE(plain.contains(QStringLiteral("Ihre Rechnung Nr."))) << plain.toStdString();

    // The user writes a subject row into the invoice's format.
    const Dict entry = formatTextForDocument(invoice);
    ASSERT_TRUE(bool(entry));
    AttrString format = dicAttrString(entry, formular::kText);
    const QString row = QStringLiteral("#HIhre Rechnung Nr. <FNR> von Bürobedarf Schreiber\n");
    if (!format.runs.isEmpty())
        format.runs.last().length += row.size();
    format.text += row;
    setDicObject(entry, formular::kText, Value(format));

    const QString mail = mailFromWindow(window, mailProgram, false);
    ASSERT_FALSE(mail.isEmpty()) << "no mail went";
    EXPECT_TRUE(mail.contains(
        QStringLiteral("Ihre Rechnung Nr. %1 von Bürobedarf Schreiber").arg(docs.fakt(invoice).fFakt_nr())))
        << mail.toStdString();
    window->close();
}
