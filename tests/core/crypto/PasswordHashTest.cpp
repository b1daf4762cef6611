/*
 * Tests how passwords are hashed, checked and compared in their stored form. A stored value may be
 * a salted hash, a plain password from an older file, or empty for no password. passwordMatches
 * accepts a hash or the empty value, passwordHashOf turns a plain value into a hash, and
 * storedPasswordsAgree compares two stored values of either form.
 */
#include "core/crypto/PasswordHash.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PasswordHash, SaltedHashMatchesOnlyItsPassword)
{
    const QString h1 = hashPassword(QStringLiteral("Geheim"));
    const QString h2 = hashPassword(QStringLiteral("Geheim"));
    EXPECT_TRUE(isPasswordHash(h1));
    EXPECT_FALSE(h1.contains(QStringLiteral("Geheim")));
    EXPECT_NE(h1, h2); // salted
    EXPECT_TRUE(passwordMatches(QStringLiteral("Geheim"), h1));
    EXPECT_TRUE(passwordMatches(QStringLiteral("Geheim"), h2));
    EXPECT_FALSE(passwordMatches(QStringLiteral("geheim"), h1));
    EXPECT_FALSE(passwordMatches(QString(), h1));
}

TEST(PasswordHash, EmptyAndForeignStoredValues)
{
    EXPECT_EQ(hashPassword(QString()), QString());
    EXPECT_TRUE(passwordMatches(QString(), QString()));
    EXPECT_FALSE(passwordMatches(QStringLiteral("x"), QString()));
    // A plain password of an older file is not a hash and matches nothing as such.
    EXPECT_FALSE(isPasswordHash(QStringLiteral("Geheim")));
    EXPECT_FALSE(passwordMatches(QStringLiteral("Geheim"), QStringLiteral("Geheim")));
    // An algorithm name and fields split by dollar signs are not enough to count as a hash.
    EXPECT_FALSE(isPasswordHash(QStringLiteral("pbkdf2-sha256$0$AAAA$AAAA")));
    const QString upgraded = passwordHashOf(QStringLiteral("Geheim"));
    EXPECT_TRUE(passwordMatches(QStringLiteral("Geheim"), upgraded));
    // A value that is already a hash passes through unchanged. Hashing it again would make the
    // hash text itself the password, and the user's own would no longer match.
    EXPECT_EQ(passwordHashOf(upgraded), upgraded);
}

TEST(PasswordHash, StoredValuesAgreeAcrossOldAndNewFiles)
{
    const QString h = hashPassword(QStringLiteral("Geheim"));
    struct Case {
        QString a, b;
        bool agree;
    };
    // A hash and a plain value agree when the plain one matches the hash, in either order. Two
    // hashes must be the same text, since different salts hide whether the passwords behind them
    // are equal.
    const Case cases[] = {
        {h, h, true},
        {h, hashPassword(QStringLiteral("Geheim")), false}, // copied, never hashed again
        {h, QStringLiteral("Geheim"), true},
        {QStringLiteral("Geheim"), h, true},
        {h, QStringLiteral("Anders"), false},
        {h, QString(), false},
        {QString(), QString(), true},
        {QStringLiteral("a"), QStringLiteral("b"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(storedPasswordsAgree(c.a, c.b), c.agree) << qPrintable(c.a) << " / " << qPrintable(c.b);
}
