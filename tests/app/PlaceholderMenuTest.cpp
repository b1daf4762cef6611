// The text editor's placeholder menu and the value providers the program's
// start-up installs speak of the same placeholders: every placeholder the
// menu offers is a name some provider answers, and every name a provider
// answers is offered in the menu, but for the names the menu knowingly
// leaves out (variants and special rows of its entries, shop and trade
// fields, the bicycle-trade bookings), listed here so that a new name is
// either offered or listed.

#include "bookkeeping/output/KontoOutputs.h"
#include "output/engine/PlaceholderTable.h"
#include "output/engine/Providers.h"
#include "output/engine/VarOptions.h"
#include "tests/app/AppFixture.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

using namespace orv;
using namespace orv::test;

namespace {

// Every placeholder an entry of the menu writes, its sample lines included.
QStringList menuPlaceholders()
{
    static const QRegularExpression placeholder(QStringLiteral("<[^<>\\t]*>"));
    QStringList texts;
    for (const PlaceholderCategory &category : placeholderTable())
        for (const QString &entry : category.entries)
            for (const QRegularExpressionMatch &m : placeholder.globalMatch(entry.section(u'\t', 0, 0)))
                texts.append(m.captured());
    return texts;
}

// The names of the providers, and of the day journal that adds its own
// while it is placed.
QList<std::pair<QString, QString>> providerNames()
{
    QList<std::pair<QString, QString>> names;
    for (const ValueProvider &provider : valueProviders())
        for (const ProviderName &name : provider.names())
            names.append({provider.title, name.name});
    for (const ProviderName &name : dayJournalNames())
        names.append({QStringLiteral("Tagesjournal"), name.name});
    return names;
}

// The names the menu leaves out as it is laid out for the users: variants
// and shop, trade and module fields that formats use by name.
const QStringList kNotInTheMenu = {
    // AfA
    "<AF_BEMERK", "<AF_BEZEICH", "<AF_DATUM", "<AF_JAHRE", "<AF_MWST", "<AF_NETTO",
    // Allgemein
    "<LABSENDER", "<LFAX", "<LFUSSZEILE", "<LISTSUMMENEG", "<LSTEUERZEILE", "<MWSTSATZ1", "<MWSTSATZ2", "<MWSTSATZ3", "<SUMME",
    "<VDATUM", "<VMONTAGDATUM", "<VNUMMER", "<VSKONTOSUM", "<VSUMME", "<VVORSKONTOSUM",
    // Artikel
    "<AAUFLAGE", "<AAUTOR", "<AGEBINDE", "<AINFO1LINE", "<ALIEFEINHEIT", "<ASFAKTOR", "<AVGBILD", "<AVGWORT",
    "<AVK1ALT", "<AVK2ALT", "<AVK3ALT", "<AVK4ALT", "<AVK5ALT", "<AVKANZ",
    // Buchungen
    "<BANTEILE", "<BHAUSHALT", "<BKURS",
    // Fakturierung
    "<ADATENUPLOAD", "<ARABATTEURO", "<FBESTANDREST", "<FENERGIEST", "<FENERGIESTS", "<FFertigBisDatum",
    "<FGEWICHTDPD", "<FLITER", "<FLITERS", "<FLLEICHTOEL", "<FLMETHANOL", "<FLNITRO", "<FLPETROLEUM",
    "<FLSCHWEROEL", "<FMWST1", "<FMWST2", "<FMWST3", "<FORDERID", "<FQRCODE", "<FSKONTOBASIS", "<FSUMENERGIEST",
    "<FSUMENERGIESTS", "<FSUMLITER", "<FSUMLITERS", "<FTEXTAUFTRAG", "<YWABFAHRT", "<YWANKUNFT", "<YWANZAHLWORTE",
    "<YWATEXT", "<YWBEZAHLUNG", "<YWDIVERSES", "<YWEXTRAS", "<YWGRUPPE", "<YWGUIDE", "<YWLIEFERANTGRUPPE",
    "<YWRECHDATUM", "<YWRL_F", "<YWZEIT",
    // Konten
    "<GDATEV",
    // Personen
    "<K2NAME2//", "<K3NAME2//", "<KANREDE2", "<KANSPRECH", "<KBLZ", "<KFAINTERN", "<KFIRMA", "<KKTONR",
    "<KLIEFERANREDE2", "<KLIEFERHAUSNR", "<KLIEFERLANDISO", "<KLIEFERSTRASSEOHNENR", "<KNAME1_ORG", "<KNAME2//",
    "<KSEPAMANDAT", "<ZQTEBarcode", "<ZQTEText",
    // Pexo Buchungen
    "<VBEMERK", "<VBRUTTO", "<VCREATEDATUM", "<VDRUCKDATUM", "<VDTAUSDATUM", "<VHERSTKDNR", "<VHERSTNAME",
    "<VHERSTRECHNR", "<VKDNR", "<VLIEFERANT", "<VLIEFSUM", "<VNAME", "<VORT", "<VRECHDATUM", "<VRECHNR", "<VSKONTO",
    "<VSKONTOBETRAG", "<VSKONTOSATZ", "<VVALDATUM",
};

} // namespace

TEST_F(AppTest, ThePlaceholderMenuAndTheProvidersNameTheSamePlaceholders)
{
    const QStringList menu = menuPlaceholders();
    const QList<std::pair<QString, QString>> names = providerNames();
    ASSERT_FALSE(menu.isEmpty());
    for (const QString &text : menu)
        EXPECT_TRUE(std::any_of(names.cbegin(), names.cend(),
                                [&text](const auto &name) { return nameMatches(text, name.second); }))
            << "no provider answers " << text.toStdString();
    for (const auto &[provider, name] : names) {
        const bool offered = std::any_of(menu.cbegin(), menu.cend(),
                                         [&name](const QString &text) { return nameMatches(text, name); });
        EXPECT_EQ(offered, !kNotInTheMenu.contains(name))
            << provider.toStdString() << ": " << name.toStdString()
            << (offered ? " is in the menu, but listed as left out" : " is not in the placeholder menu");
    }
}
