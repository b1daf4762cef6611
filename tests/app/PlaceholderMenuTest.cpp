// The text editor's placeholder menu and the value providers the program's
// start-up installs speak of the same placeholders: every entry the menu
// offers is a name some provider answers, and every name a provider answers
// is offered in the menu.

#include "output/engine/PlaceholderTable.h"
#include "output/engine/Providers.h"
#include "output/engine/VarOptions.h"
#include "tests/app/AppFixture.h"

#include <QStringList>

using namespace orv;
using namespace orv::test;

namespace {

// The placeholders of the menu, each without its "<".
QStringList menuPlaceholders()
{
    QStringList texts;
    for (const PlaceholderCategory &category : placeholderTable())
        for (const QString &entry : category.entries) {
            const QString placeholder = placeholderOfEntry(entry);
            if (!placeholder.isEmpty())
                texts.append(placeholder.mid(1));
        }
    return texts;
}

bool anyProviderAnswers(const QString &text)
{
    for (const ValueProvider &provider : valueProviders())
        for (const ProviderName &name : provider.names())
            if (nameMatches(text, name.name))
                return true;
    return false;
}

} // namespace

TEST_F(AppTest, ThePlaceholderMenuAndTheProvidersNameTheSamePlaceholders)
{
    const QStringList menu = menuPlaceholders();
    ASSERT_FALSE(menu.isEmpty());
    for (const QString &text : menu)
        EXPECT_TRUE(anyProviderAnswers(text)) << "no provider answers <" << text.toStdString();
    for (const ValueProvider &provider : valueProviders())
        for (const ProviderName &name : provider.names()) {
            const bool offered = std::any_of(menu.cbegin(), menu.cend(),
                                             [&name](const QString &text) { return nameMatches(text, name.name); });
            EXPECT_TRUE(offered) << provider.title.toStdString() << ": <" << name.name.toStdString()
                                 << " is not in the placeholder menu";
        }
}
