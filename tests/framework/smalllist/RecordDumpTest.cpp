/*
 * Covers two helpers for looking at records: a text dump of a nested Dict, and marks kept inside a
 * table of fixed-size records. The dump asks a callback for names of numbers and reports the kinds
 * of value it could not write. The mark functions work on a StoreDesc that points at a local
 * QByteArray, so the test reads their effect straight from the bytes.
 */
#include "framework/RecordDump.h"
#include "core/record/Accessors.h"
#include "framework/FixedRecordMarks.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace orv;

TEST(RecordDump, NestedBlocksNamedNumbersAndNoSecrets)
{
    const Dict record = Dict::make();
    setDicStr(record, QStringLiteral("Name"), QStringLiteral("Müller"));
    setDicLong(record, QStringLiteral("FormArtklType"), 5);
    setDicObject(record, QStringLiteral("SecretText"), Value(AttrString{QStringLiteral("geheime Notiz"), {}}));
    setDicStr(record, QStringLiteral("RouterPassword"), QStringLiteral("fritz123"));
    setDicStr(record, QStringLiteral("MailPasswort"), QStringLiteral("mail123"));
    const Dict entry = Dict::make();
    setDicLong(entry, QStringLiteral("Link"), 3);
    dicArray(record, QStringLiteral("AnhangArray")).append(Value(entry));
    // An empty object reference has no text form: its key is missing from the dump and its kind
    // turns up in missingKinds.
    record.insert(QStringLiteral("Offen"), Value(ObjectRef{}));

    const RecordDumpResult dump =
        recordDumpText(Value(record), QStringLiteral("Artikel"), [](const QString &tag, qint64 n) {
            // nullopt leaves a number as it is, so Link stays 3 while FormArtklType 5 becomes
            // "Dienstleistung".
            return tag == QStringLiteral("FormArtklType") && n == 5
                       ? std::optional<QString>(QStringLiteral("Dienstleistung"))
                       : std::nullopt;
        });
    // The order is not that of insertion: Name went in first and comes last. An array's entry
    // takes the array's name as its tag.
    EXPECT_EQ(dump.text, QStringLiteral("\n"
                                        "<Dic Artikel>\n"
                                        "    \n"
                                        "    <Array AnhangArray>\n"
                                        "        \n"
                                        "        <Dic AnhangArray>\n"
                                        "            <Link>3</Link>\n"
                                        "        </Dic AnhangArray>\n\n"
                                        "    </Array AnhangArray>\n\n"
                                        "    <FormArtklType>Dienstleistung</FormArtklType>\n"
                                        "    <Name>Müller</Name>\n"
                                        "</Dic Artikel>\n\n"));
    // "Passw" is looked for as well, since the keys of the passwords must not show either, not
    // just their values.
    for (const char *secret : {"geheime", "fritz123", "mail123", "Passw"})
        EXPECT_FALSE(dump.text.contains(QString::fromUtf8(secret))) << secret;
    EXPECT_EQ(dump.missingKinds, QStringList{QStringLiteral("Object")});
}

TEST(FixedRecordMarks, RowsNameTheirRecordAndTheMarkIsTheTopBit)
{
    // Five 8-byte records; position n shows record 4 - n; record types in the low bits.
    QByteArray bytes(5 * 8, '\0');
    StoreDesc w;
    w.records = &bytes;
    w.count = 5;
    w.struct_size = 8;
    for (int n = 0; n < 5; ++n) {
        // Bytes 0 to 3 of a position hold the index of the record shown there, bytes 4 and 5 the
        // type of the record stored there. The two belong to different records unless n is 2.
        qToLittleEndian<qint32>(4 - n, bytes.data() + n * 8);
        qToLittleEndian<quint16>(quint16(0x0123 + n), bytes.data() + n * 8 + 4);
    }
    // Row 3 holds the index 4 - 3 = 1. Row 5 is past the count and gives -1.
    EXPECT_EQ(fixedRecordOfRow(w, 3), 1);
    EXPECT_EQ(fixedRecordOfRow(w, 5), -1);
    setFixedRecordMark(w, fixedRecordOfRow(w, 3), true);
    EXPECT_TRUE(fixedRecordMarked(w, 1));
    EXPECT_FALSE(fixedRecordMarked(w, 3)); // the record row 3 shows, not the one at position 3
    // Record 1 has the type 0x0123 + 1 = 0x0124; the mark adds 0x8000. Clearing takes away that
    // bit alone, so the type comes back unchanged.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1 * 8 + 4), 0x8124);
    clearFixedRecordMarks(w);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 1 * 8 + 4), 0x0124);
    qToLittleEndian<qint32>(99, bytes.data()); // an index outside the table names no record
    EXPECT_EQ(fixedRecordOfRow(w, 0), -1);
    // -1 is what a row without a record gives, so it may be passed on here as it is.
    setFixedRecordMark(w, -1, true);
    EXPECT_FALSE(fixedRecordMarked(w, 99));
}
