/*
 * Checks how a contact's confidential note is stored, read back and kept from leaking. Without a
 * data password the note stays rich text in the contact's record; with one it becomes enciphered
 * data that needs the note key. The tests write through writeSecretText, then look at both the raw
 * value in the record and what readSecretText returns.
 */
#include "contacts/PersonSecretText.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonStore.h"
#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/crypto/NoteCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/record/Accessors.h"
#include "framework/RecordDump.h"
#include "tests/contacts/PersonFixture.h"

using namespace orv;
using namespace orv::test;

namespace {

struct PersonSecretText : PersonFixture {
    void TearDown() override
    {
        // The note key outlives a single test, so it is dropped here; otherwise the next test
        // would start with a password in force.
        clearNoteKey();
        PersonFixture::TearDown();
    }
    static AttrString note(const char *text) { return AttrString{QString::fromUtf8(text), {}}; }
    void setPassword()
    {
        // The same hash goes into the stored security data and into the key derivation.
        const QString hash = hashPassword(QStringLiteral("geheim"));
        setDicStr(secData, QStringLiteral("MasterPW"), hash);
        setNoteKeyFromPassword(QStringLiteral("geheim"), hash);
    }
};

const QString kSecret = QStringLiteral("SecretText");

} // namespace

TEST_F(PersonSecretText, KeptAsRichTextWithoutADataPassword)
{
    const Dict p = person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"));
    ASSERT_TRUE(writeSecretText(p, note("Tresor links")));
    EXPECT_EQ(dicObject(p, kSecret).kind(), Value::Kind::AttrString);
    EXPECT_EQ(readSecretText(p)->text, QStringLiteral("Tresor links"));
    // Writing an empty note removes the entry instead of storing an empty one.
    ASSERT_TRUE(writeSecretText(p, note("")));
    EXPECT_FALSE(hasSecretText(p));
}

TEST_F(PersonSecretText, EncipheredUnderThePasswordAndUnreadableWithoutIt)
{
    setPassword();
    const Dict p = person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"));
    ASSERT_TRUE(writeSecretText(p, note("Tresor links")));
    EXPECT_EQ(dicObject(p, kSecret).kind(), Value::Kind::Data);
    EXPECT_EQ(readSecretText(p)->text, QStringLiteral("Tresor links"));
    // What the data file and the network carry holds no readable note.
    const QByteArray bytes = *archive(Value(p), true);
    EXPECT_FALSE(bytes.contains(QByteArrayLiteral("Tresor")));
    // Six bytes encode to eight Base64 characters without padding, so an encoded "Tresor links"
    // would begin with exactly this string.
    EXPECT_FALSE(bytes.contains(QStringLiteral("Tresor").toUtf8().toBase64()));
    clearNoteKey();
    EXPECT_FALSE(readSecretText(p));
    // Presence is judged by the stored entry, not by whether it can be deciphered.
    EXPECT_TRUE(hasSecretText(p));
    // Without the key nothing is written, and the old note stays.
    const Value before = dicObject(p, kSecret);
    EXPECT_FALSE(writeSecretText(p, note("neu")));
    EXPECT_TRUE(dicObject(p, kSecret).deepEquals(before));
}

TEST_F(PersonSecretText, LeftOutOfCopiesTemplatesAndTheDump)
{
    const Dict p = person(1, QStringLiteral("10"), QStringLiteral("Meier<Hans"));
    ASSERT_TRUE(writeSecretText(p, note("Tresor links")));
    const Dict copy = newPersDic(p);
    EXPECT_FALSE(hasSecretText(copy));
    EXPECT_TRUE(hasSecretText(p));
    const RecordDumpResult dump = recordDumpText(Value(p), QStringLiteral("Person"), {});
    EXPECT_FALSE(dump.text.contains(QStringLiteral("Tresor")));
}
