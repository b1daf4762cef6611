/*
 * Reads and writes a contact's note, which lies in the record either as rich text or as enciphered
 * bytes. Writing chooses the form by whether a data password is set. Reading goes by the kind of
 * the stored value instead, so a note stored as rich text stays readable after a password is set.
 */
#include "contacts/PersonSecretText.h"

#include "core/Globals.h"
#include "core/archive/KeyedArchive.h"
#include "core/crypto/NoteCipher.h"
#include "core/record/Accessors.h"

namespace orv {

namespace {

const QString kSecretText = QStringLiteral("SecretText");

} // namespace

bool dataPasswordSet() { return !dicString(secData, QStringLiteral("MasterPW")).isEmpty(); }

bool hasSecretText(const Dict &person) { return dicHas(person, kSecretText); }

std::optional<AttrString> readSecretText(const Dict &person)
{
    const Value v = dicObject(person, kSecretText);
    if (v.kind() == Value::Kind::Data) {
        const std::optional<QByteArray> plain = decipherNote(v.toData());
        if (!plain)
            return std::nullopt;
        const std::optional<Value> text = unarchive(*plain, true);
        if (!text || text->kind() != Value::Kind::AttrString)
            return std::nullopt;
        return text->toAttrString();
    }
    return dicAttrString(person, kSecretText);
}

bool writeSecretText(const Dict &person, const AttrString &text)
{
    // Removing comes before the password check, so it needs no key.
    if (text.text.isEmpty()) {
        person.remove(kSecretText);
        return true;
    }
    if (!dataPasswordSet()) {
        setDicObject(person, kSecretText, Value(text));
        return true;
    }
    const std::optional<QByteArray> plain = archive(Value(text), true);
    if (!plain)
        return false;
    const std::optional<QByteArray> cipher = encipherNote(*plain);
    if (!cipher)
        return false;
    // The record is touched only after archiving and enciphering both succeeded, so a failure
    // keeps the old note.
    setDicObject(person, kSecretText, Value(*cipher));
    return true;
}

} // namespace orv
