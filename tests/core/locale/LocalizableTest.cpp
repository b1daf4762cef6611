/*
 * Checks the lookup of translated texts, with the source text as the key, and then the whole table
 * in the resources.
 */
#include "core/locale/Localizable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace orv;

TEST(Localizable, KnownTextIsTranslatedUnknownStaysAsItIs)
{
    EXPECT_EQ(localized("Approx. %.0f seconds"), QStringLiteral("Noch etwa %.0f Sekunden"));
    // A text without an entry comes back unchanged, so callers can pass any text.
    EXPECT_EQ(localized("Kein Eintrag vorhanden"), QStringLiteral("Kein Eintrag vorhanden"));
    EXPECT_EQ(localized(QString()), QString());
}

// Every translation keeps its key's placeholders in order and closes what
// it opens: a lost "%@" formats the wrong argument into the box.
TEST(Localizable, TranslationsKeepPlaceholdersAndBrackets)
{
    QFile f(QStringLiteral(":/orvidan/Localizable.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(f.readAll()).object();
    ASSERT_FALSE(table.isEmpty());
    // Matches %@, whole numbers such as %d, %ld and %lldX-style forms with d or X, and fractions
    // such as %f and %.0f.
    static const QRegularExpression placeholder(QStringLiteral("%(@|l?l?[dX]|\\.?[0-9]*f)"));
    const auto placeholders = [](const QString &text) {
        QStringList found;
        // Matches come in text order, so comparing the two lists also catches placeholders that
        // changed places.
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found << it.next().captured();
        return found;
    };
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QString value = it.value().toString();
        EXPECT_EQ(placeholders(value), placeholders(it.key())) << it.key().toStdString();
        EXPECT_EQ(value.count(u'('), value.count(u')')) << value.toStdString();
        // The lookup must give exactly what the table holds for the key.
        EXPECT_EQ(localized(it.key()), value);
    }
}
