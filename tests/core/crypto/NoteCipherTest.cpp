/*
 * Tests note encryption under a key derived from a password and its stored hash. The key is shared
 * state: setNoteKeyFromPassword installs it, encipherNote and decipherNote use it, and TearDown
 * clears it so that the next test starts without one. Refusals come back as an empty optional,
 * which differs from the empty byte array of a deciphered empty note.
 */
#include "core/crypto/NoteCipher.h"
#include "core/crypto/PasswordHash.h"

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct NoteCipher : ::testing::Test {
    void SetUp() override { stored = hashPassword(QStringLiteral("geheim")); }
    void TearDown() override { clearNoteKey(); }
    QString stored;
};

} // namespace

TEST_F(NoteCipher, RoundTripsUnderAFreshIvEachTime)
{
    setNoteKeyFromPassword(QStringLiteral("geheim"), stored);
    const QByteArray plain = QByteArrayLiteral("Kontostand nur mündlich");
    const std::optional<QByteArray> a = encipherNote(plain), b = encipherNote(plain);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(isEncipheredNote(*a));
    EXPECT_FALSE(a->contains(plain));
    EXPECT_NE(*a, *b); // a fresh IV per write
    EXPECT_EQ(decipherNote(*a), plain);
    EXPECT_EQ(decipherNote(*b), plain);
    // The empty note round-trips too.
    EXPECT_EQ(decipherNote(*encipherNote(QByteArray())), QByteArray());
}

TEST_F(NoteCipher, RefusesWithoutKeyWithAWrongKeyAndDamagedBytes)
{
    // Holds after other tests too, because TearDown clears the key.
    EXPECT_FALSE(hasNoteKey());
    EXPECT_FALSE(encipherNote(QByteArrayLiteral("x")));
    setNoteKeyFromPassword(QStringLiteral("geheim"), stored);
    const QByteArray good = *encipherNote(QByteArrayLiteral("Notiz"));
    QByteArray damaged = good;
    // One flipped bit in the middle keeps the length, so the refusal must come from the content.
    // The next check covers the length by dropping the last byte.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x01);
    EXPECT_FALSE(decipherNote(damaged));
    EXPECT_FALSE(decipherNote(good.left(good.size() - 1)));
    EXPECT_FALSE(decipherNote(QByteArrayLiteral("plain bytes")));
    // Another password, or the same password with another stored hash, gives another key.
    setNoteKeyFromPassword(QStringLiteral("falsch"), stored);
    EXPECT_FALSE(decipherNote(good));
    // Hashing the same password again draws a new salt, so the key differs although the password
    // does not.
    setNoteKeyFromPassword(QStringLiteral("geheim"), hashPassword(QStringLiteral("geheim")));
    EXPECT_FALSE(decipherNote(good));
    clearNoteKey();
    EXPECT_FALSE(decipherNote(good));
}
