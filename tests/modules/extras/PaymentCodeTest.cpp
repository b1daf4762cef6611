// The payment-code text of an invoice: the exact lines, the amount with a
// point under every locale, the refusals of bank data and amounts a
// banking app would not take, and the format's limits of name, remittance
// and whole code, each at and just over the limit.

#include "modules/extras/PaymentCode.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// The BIC in small letters and the IBAN in groups are both accepted: the code shows them in
// capitals and without blanks. Amount, customer and invoice number are left for the test to fill.
PaymentCodeData beneficiary()
{
    PaymentCodeData data;
    data.bic = QStringLiteral("cobadeffxxx");
    data.name = QStringLiteral("Bürobedarf Schreiber GmbH");
    data.iban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    return data;
}

} // namespace

TEST(PaymentCodeText, GivesTheLinesOfTheCode)
{
    // Holds the default locale, which is global to the process, until it is restored at the end of
    // the test.
    const QLocale before;
    // German writes a decimal comma, so "EUR1234.50" shows that the amount does not follow the
    // locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        Amount amount;
        const char *title;
        const char *name;
        const char *invoice;
        const char *amountLine;
        const char *remittance;
    };
    // Amounts are in hundredths: 5 becomes 0.05, with the zeros filled in, and 99999999999 is the
    // highest amount accepted.
    const Case cases[] = {
        {123450, "Dr.", "Hans Müller", "2024017", "EUR1234.50", "Dr. Hans Müller RN 2024017 Dienstleistung"},
        // Without a title the line starts with the name, not a blank.
        {5, "", "Bäckerei Krüger", "7/26", "EUR0.05", "Bäckerei Krüger RN 7/26 Dienstleistung"},
        {99999999999, "Frau", "Jörg Weiß", "1/26", "EUR999999999.99", "Frau Jörg Weiß RN 1/26 Dienstleistung"},
    };
    for (const Case &c : cases) {
        PaymentCodeData data = beneficiary();
        data.amount = c.amount;
        data.customerTitle = QString::fromUtf8(c.title);
        data.customerName = QString::fromUtf8(c.name);
        data.invoiceNumber = QString::fromLatin1(c.invoice);
        const PaymentCodeText code = paymentCodeText(data);
        EXPECT_TRUE(code.error.isEmpty()) << code.error.toStdString();
        // The three line feeds after the amount end its line and leave two empty ones before the
        // remittance. The text also ends with a line feed.
        const QString expected = QStringLiteral("BCD\n001\n1\nSCT\nCOBADEFFXXX\nBürobedarf Schreiber GmbH\n"
                                                "DE89370400440532013000\n") +
                                 QString::fromLatin1(c.amountLine) + QStringLiteral("\n\n\n") +
                                 QString::fromUtf8(c.remittance) + u'\n';
        EXPECT_EQ(code.text, expected) << c.amountLine;
    }
    QLocale::setDefault(before);
}

TEST(PaymentCodeText, RefusesWhatABankWouldNotTake)
{
    // The functions capture nothing, so a plain function pointer is enough to hold them.
    struct Case {
        const char *what;
        void (*spoil)(PaymentCodeData &);
        const char *message;
    };
    // The first IBAN differs from the good one in a check digit only, 88 for 89. The billion is
    // 100000000000 hundredths, one more than the highest amount.
    const Case cases[] = {
        {"IBAN check digits", [](PaymentCodeData &d) { d.iban = QStringLiteral("DE88370400440532013000"); },
         "Die IBAN des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“"},
        {"no IBAN", [](PaymentCodeData &d) { d.iban.clear(); },
         "Die IBAN des Zahlungsempfängers (Einstellungen, Seite „Zahlungscode“"},
        {"BIC too short", [](PaymentCodeData &d) { d.bic = QStringLiteral("COBADEF"); },
         "Die BIC des Zahlungsempfängers"},
        {"BIC with digits in the bank", [](PaymentCodeData &d) { d.bic = QStringLiteral("C0BADEFF"); },
         "Die BIC des Zahlungsempfängers"},
        {"no name", [](PaymentCodeData &d) { d.name.clear(); }, "Der Name des Zahlungsempfängers"},
        {"name too long", [](PaymentCodeData &d) { d.name = QString(71, u'x'); }, "Der Name des Zahlungsempfängers"},
        {"zero", [](PaymentCodeData &d) { d.amount = 0; }, "0,01 und 999.999.999,99"},
        {"a credit", [](PaymentCodeData &d) { d.amount = -100; }, "0,01 und 999.999.999,99"},
        {"a billion", [](PaymentCodeData &d) { d.amount = 100000000000; }, "0,01 und 999.999.999,99"},
    };
    for (const Case &c : cases) {
        PaymentCodeData data = beneficiary();
        // A valid amount goes in first, so that the spoiled value is the only reason to refuse.
        // spoil() has to come after it, as three cases overwrite the amount.
        data.amount = 1000;
        c.spoil(data);
        const PaymentCodeText code = paymentCodeText(data);
        EXPECT_TRUE(code.text.isEmpty()) << c.what;
        EXPECT_TRUE(code.error.contains(QString::fromUtf8(c.message))) << c.what << ": " << code.error.toStdString();
    }
}

TEST(PaymentCodeText, KeepsTheLimitsOfTheFormat)
{
    // 70 umlauts are 70 characters but 140 bytes.
    const QString longName = QString(70, u'ä');
    PaymentCodeData base = beneficiary();
    base.amount = 1000;
    base.invoiceNumber = QStringLiteral("7");
    base.name = longName;
    // A customer's name comes with a blank before the invoice number.
    const qsizetype fixedBytes = paymentCodeText(base).text.toUtf8().size() + 1;
    ASSERT_GT(fixedBytes, 0) << "the code without customer fits";
    // Without a title the remittance starts with the name.
    const qsizetype remittanceWithoutName = QStringLiteral(" RN 7 Dienstleistung").size();
    struct Case {
        const char *what;
        QString name;
        QString customer;
        qsizetype bytes; // of the code when it is made; 0 when refused
        const char *message;
    };
    // The byte cases take the long umlaut name because it uses up 140 bytes within its 70
    // characters. Their remittance has 129 or 130 characters, below its own limit, so only the
    // size of the whole code decides.
    const Case cases[] = {
        {"name of 70 characters", QString(70, u'x'), QString(), -1, nullptr},
        {"name of 71 characters", QString(71, u'x'), QString(), 0, "70 Zeichen"},
        {"remittance of 140 characters", QStringLiteral("Schreiber"), QString(140 - remittanceWithoutName, u'k'), -1,
         nullptr},
        {"remittance of 141 characters", QStringLiteral("Schreiber"), QString(141 - remittanceWithoutName, u'k'), 0,
         "141 Zeichen lang"},
        {"code of 331 bytes", longName, QString(331 - fixedBytes, u'k'), 331, nullptr},
        {"code of 332 bytes", longName, QString(332 - fixedBytes, u'k'), 0, "332 Bytes"},
    };
    for (const Case &c : cases) {
        PaymentCodeData data = base;
        data.name = c.name;
        data.customerName = c.customer;
        const PaymentCodeText code = paymentCodeText(data);
        // A message marks a case that must be refused, and the length it names is the one actually
        // counted, such as 141 or 332.
        if (c.message) {
            EXPECT_TRUE(code.text.isEmpty()) << c.what;
            EXPECT_TRUE(code.error.contains(QString::fromUtf8(c.message)))
                << c.what << ": " << code.error.toStdString();
        } else {
            EXPECT_TRUE(code.error.isEmpty()) << c.what << ": " << code.error.toStdString();
            EXPECT_FALSE(code.text.isEmpty()) << c.what;
            // -1 stands for a code that must be made but whose size is not compared.
            if (c.bytes > 0) {
                EXPECT_EQ(code.text.toUtf8().size(), c.bytes) << c.what;
            }
        }
    }
}
