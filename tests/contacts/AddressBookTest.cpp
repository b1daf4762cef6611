// The exchange with a vCard folder: contacts written and read back field by
// field, a card edited outside taken over without losing what the program
// did not write, our own write not coming back as a change, groups, and a
// broken file reported and skipped.

#include "contacts/AddressBookExchange.h"
#include "contacts/AddressBookFolder.h"
#include "contacts/ClPerson.h"
#include "contacts/PersonAccessors.h"
#include "core/record/Accessors.h"
#include "core/record/PrefAccessors.h"
#include "tests/contacts/PersonFixture.h"
#include "tests/support/ImportSaves.h"
#include "tests/support/TestPrompter.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimeZone>

using namespace orv;
using namespace orv::test;

namespace {

struct AddressBookTest : PersonFixture {
    void SetUp() override
    {
        PersonFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        folder = std::make_unique<AddressBookFolder>(dir.path());
        exchange = std::make_unique<AddressBookExchange>(*ClPerson::adr4c(), *folder);
        exchange->report = [this](const QString &line) { reports << line; };
    }
    // Reads the folder anew, as the next run of the program would.
    void reload()
    {
        skipped.clear();
        folder->load(&skipped);
    }
    QString fileText(const AddressBookCard *card) const
    {
        QFile f(card->path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    void writeFile(const QString &path, const QString &text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    static QByteArray png(QColor color)
    {
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(color);
        QByteArray out;
        QBuffer b(&out);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<AddressBookFolder> folder;
    std::unique_ptr<AddressBookExchange> exchange;
    QStringList reports, skipped;
};

const char *const kEntryKeys[] = {"Name1", "Name2",   "Titel", "Position", "Abteilung", "Strasse", "PLZ",   "Ort",
                                  "Land",  "Telefon", "Fax",   "Privat",   "Mobil",     "E-Mail",  "Anrede"};

} // namespace

// A table of contacts written to cards and read back into empty contacts:
// every mapped value, umlauts, the company flag, two e-mails, the picture,
// the birthday and the note after its marker line come back as they were.
TEST_F(AddressBookTest, ContactsWrittenAndReadBack)
{
    const Dict firm = person(1, QStringLiteral("10025"), QStringLiteral("Müller & Söhne GmbH"),
                             {{"Url", Value(QStringLiteral("https://mueller.example"))},
                              {"Info", Value(AttrString{QStringLiteral("Liefert dienstags.\nTor 3"), {}})}},
                             {{"Name2", Value(QStringLiteral("Meier<Hans"))},
                              {"IsFirma", Value(true)},
                              {"Titel", Value(QStringLiteral("Dr."))},
                              {"Position", Value(QStringLiteral("Einkäufer"))},
                              {"Abteilung", Value(QStringLiteral("Einkauf"))},
                              {"Strasse", Value(QStringLiteral("Königsallee 1; Hof"))},
                              {"PLZ", Value(QStringLiteral("40212"))},
                              {"Ort", Value(QStringLiteral("Düsseldorf"))},
                              {"Land", Value(QStringLiteral("Deutschland"))},
                              {"Telefon", Value(QStringLiteral("0211 12345"))},
                              {"Fax", Value(QStringLiteral("0211 12346"))},
                              {"Mobil", Value(QStringLiteral("0171 555"))},
                              {"E-Mail", Value(QStringLiteral("hans@mueller.example, einkauf@mueller.example"))},
                              {"Anrede", Value(QStringLiteral("Sehr geehrter Herr Dr. Meier,"))},
                              {"Image", Value(png(Qt::red))}});
    const Dict privat = person(
        2, QStringLiteral("10026"), QStringLiteral("Weiß<Jürgen"), {},
        {{"Privat", Value(QStringLiteral("030 777"))},
         {"Geburtstag",
          Value(dateOfDayNumber(dayNumberOfDate(Date::fromDateTime(QDateTime(QDate(1970, 5, 17), QTime(12, 0))))))}});
    for (const Dict &p : {firm, privat})
        EXPECT_TRUE(exchange->put_one(p, 0, true)) << "a new card";
    reload();
    ASSERT_EQ(folder->people().size(), 2);
    EXPECT_TRUE(skipped.isEmpty());

    AddressBookCard *firmCard = folder->findByUid(getPersABID(firm, 0));
    ASSERT_NE(firmCard, nullptr);
    const QString text = fileText(firmCard);
    EXPECT_TRUE(text.contains(QStringLiteral("VERSION:4.0\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("KIND:org\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("ORG:Müller & Söhne GmbH;Einkauf\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("N:Meier;Hans;;Dr.;\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("NOTE:Orvidan:10025-A1\\, \\nLiefert dienstags.\\nTor 3")));
    EXPECT_EQ(AddressBookExchange::markerOfNote(firmCard->card.firstText(QStringLiteral("NOTE"))),
              QStringLiteral("10025-A1"));

    for (const Dict &original : {firm, privat}) {
        SCOPED_TRACE(dicString(original, QStringLiteral("Nr")).toStdString());
        AddressBookCard *card = folder->findByUid(getPersABID(original, 0));
        ASSERT_NE(card, nullptr);
        const Dict copy = person(9, QStringLiteral("1"), QString());
        setDicBool(persAdrEntry(copy, 0), QStringLiteral("IsFirma"),
                   dicBool(persAdrEntry(original, 0), QStringLiteral("IsFirma")));
        exchange->importABFields(card, copy, 0);
        exchange->importPersRest(card, copy);
        for (const char *key : kEntryKeys)
            EXPECT_EQ(getPersAdrValue(copy, QString::fromUtf8(key), 0),
                      getPersAdrValue(original, QString::fromUtf8(key), 0))
                << key;
        EXPECT_EQ(dicString(copy, QStringLiteral("Url")), dicString(original, QStringLiteral("Url")));
        EXPECT_EQ(dicAttrString(copy, QStringLiteral("Info")).text,
                  dicAttrString(original, QStringLiteral("Info")).text);
        EXPECT_EQ(dayNumberOfDate(getPersGeburtstag(copy, 0)), dayNumberOfDate(getPersGeburtstag(original, 0)));
        EXPECT_EQ(dicHas(persAdrEntry(copy, 0), QStringLiteral("Image")),
                  dicHas(persAdrEntry(original, 0), QStringLiteral("Image")));
    }
    // A person entry with the name alone: last name only, no organisation, no first name.
    const Dict meier = person(3, QStringLiteral("10027"), QStringLiteral("Meier"));
    exchange->put_one(meier, 0, true);
    const VCard &card = folder->findByUid(getPersABID(meier, 0))->card;
    EXPECT_EQ(card.first(QStringLiteral("N"))->components().mid(0, 2),
              (QStringList{QStringLiteral("Meier"), QString()}));
    EXPECT_EQ(card.first(QStringLiteral("ORG")), nullptr);
    EXPECT_EQ(card.firstText(QStringLiteral("KIND")), QStringLiteral("individual"));
}

// A card changed outside (new REV, another phone, an extra e-mail) is taken
// over at the sync; the next export keeps the extra e-mail; the program's
// own write is not taken for a change; a card nobody changed stays quiet.
TEST_F(AddressBookTest, CardEditedOutsideSyncsInWithoutLosingValues)
{
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    const Dict p =
        person(1, QStringLiteral("10025"), QStringLiteral("Meier<Hans"), {},
               {{"E-Mail", Value(QStringLiteral("hans@meier.example"))}, {"Telefon", Value(QStringLiteral("030 1"))}});
    exchange->put_one(p, 0, true);
    reload();
    exchange->syncFromAAB();
    EXPECT_TRUE(reports.isEmpty()) << "our own write is no change: " << reports.join(u'|').toStdString();

    AddressBookCard *card = folder->findByUid(getPersABID(p, 0));
    QString text = fileText(card);
    text.replace(QStringLiteral("030 1"), QStringLiteral("030 2"));
    text.replace(QRegularExpression(QStringLiteral("REV:[0-9TZ]+")), QStringLiteral("REV:20991231T235959Z"));
    text.replace(QStringLiteral("END:VCARD"), QStringLiteral("EMAIL;TYPE=home:privat@meier.example\r\nEND:VCARD"));
    writeFile(card->path, text);
    reload();
    exchange->syncFromAAB();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.first().startsWith(QStringLiteral("Hans Meier aus Adressbuch aktualisiert")));
    EXPECT_EQ(getPersTelefon(p, 0), QStringLiteral("030 2"));
    EXPECT_EQ(getPersAdrValue(p, QStringLiteral("E-Mail"), 0),
              QStringLiteral("hans@meier.example, privat@meier.example"));

    // The program changes its e-mail: the extra one stays on the card.
    setDicStr(persAdrEntry(p, 0), QStringLiteral("E-Mail"),
              QStringLiteral("h.meier@meier.example, privat@meier.example"));
    exchange->put_one(p, 0, true);
    reload();
    QStringList mails;
    for (const VCardProperty &prop : folder->findByUid(getPersABID(p, 0))->card.props)
        if (prop.name == QLatin1String("EMAIL"))
            mails << prop.text();
    mails.sort();
    EXPECT_EQ(mails, (QStringList{QStringLiteral("h.meier@meier.example"), QStringLiteral("privat@meier.example")}));
    reports.clear();
    exchange->syncFromAAB();
    EXPECT_TRUE(reports.isEmpty());
}

// Another program changes a card and leaves its REV as it was: the sync
// reads it all the same, a save reads it before it writes the card (also a
// change that kept the file's size and time), and where the contact here
// changed the same value the user chooses. Nothing of either side is lost
// without the user's word.
TEST_F(AddressBookTest, ACardChangedOutsideWithItsRevLeftAloneIsReadBeforeItIsWritten)
{
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    TestPrompter boxes;
    const Dict p = person(1, QStringLiteral("10025"), QStringLiteral("Meier<Hans"), {},
                          {{"Telefon", Value(QStringLiteral("030 1"))},
                           {"Ort", Value(QStringLiteral("Berlin"))},
                           {"Strasse", Value(QStringLiteral("Am Markt 1"))}});
    exchange->put_one(p, 0, true);
    reload();
    const QString path = folder->findByUid(getPersABID(p, 0))->path;
    // The other program's edit: only the phone, REV untouched.
    const auto editOutside = [&](const QString &from, const QString &to) {
        QString text = fileText(folder->findByPath(path));
        ASSERT_TRUE(text.contains(from));
        writeFile(path, text.replace(from, to));
    };

    editOutside(QStringLiteral("030 1"), QStringLiteral("030 9"));
    reload();
    exchange->syncFromAAB();
    EXPECT_EQ(reports, QStringList{QStringLiteral("Hans Meier aus Adressbuch aktualisiert ")});
    EXPECT_EQ(getPersTelefon(p, 0), QStringLiteral("030 9"));

    // Changed outside (the phone) and here (the town): the save keeps both.
    editOutside(QStringLiteral("030 9"), QStringLiteral("030 7"));
    reload();
    setDicStr(persAdrEntry(p, 0), QStringLiteral("Ort"), QStringLiteral("Potsdam"));
    exchange->put_one(p, 0, true);
    EXPECT_EQ(getPersTelefon(p, 0), QStringLiteral("030 7"));
    QString text = fileText(folder->findByPath(path));
    EXPECT_TRUE(text.contains(QStringLiteral("030 7")) && text.contains(QStringLiteral("Potsdam"))) << qPrintable(text);

    // A change that keeps the file's size and time is read before the write.
    const QDateTime time = QFileInfo(path).lastModified();
    editOutside(QStringLiteral("030 7"), QStringLiteral("030 4"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
    }
    reload();
    setDicStr(persAdrEntry(p, 0), QStringLiteral("Ort"), QStringLiteral("Werder"));
    exchange->put_one(p, 0, true);
    EXPECT_EQ(getPersTelefon(p, 0), QStringLiteral("030 4"));
    EXPECT_TRUE(fileText(folder->findByPath(path)).contains(QStringLiteral("030 4")));

    // Both sides changed the same value: the user chooses, once each way,
    // and the question names the field in plain German.
    struct BothChanged {
        const char *key, *before, *outside, *here, *answer, *line;
    };
    for (const BothChanged &c :
         {BothChanged{"Telefon", "030 4", "030 5", "030 3", "Aus dem Adressbuch", "Telefon: „030 5“ im Adressbuch, „030 3“ hier"},
          BothChanged{"Telefon", "030 4", "030 5", "030 3", "Hier behalten", "Telefon: „030 5“ im Adressbuch, „030 3“ hier"},
          BothChanged{"Strasse", "Am Markt 1", "Am Markt 2", "Ringstraße 3", "Hier behalten",
                      "Straße: „Am Markt 2“ im Adressbuch, „Ringstraße 3“ hier"}}) {
        SCOPED_TRACE(std::string(c.key) + " " + c.answer);
        const QString key = QString::fromUtf8(c.key);
        const QString kept = QString::fromUtf8(QByteArray(c.answer) == "Hier behalten" ? c.here : c.outside);
        editOutside(QString::fromUtf8(c.before), QString::fromUtf8(c.outside));
        reload();
        setDicStr(persAdrEntry(p, 0), key, QString::fromUtf8(c.here));
        boxes.expect(QStringLiteral("wurde außerhalb geändert, der Kontakt hier auch"), QString::fromUtf8(c.answer));
        exchange->put_one(p, 0, true);
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_TRUE(boxes.shown().last().text.contains(QString::fromUtf8(c.line)))
            << qPrintable(boxes.shown().last().text);
        EXPECT_EQ(getPersAdrValue(p, key, 0), kept);
        EXPECT_TRUE(fileText(folder->findByPath(path)).contains(kept));
        // Back to a common start for the next answer.
        setDicStr(persAdrEntry(p, 0), key, QString::fromUtf8(c.before));
        exchange->put_one(p, 0, true);
    }
    EXPECT_EQ(boxes.pendingSteps(), 0);
}

// A member another program added to a group card since the folder was read
// stays when the program adds its own member to that card.
TEST_F(AddressBookTest, AGroupCardKeepsAMemberAddedOutside)
{
    const Dict messe = Dict::make();
    setDicLong(messe, QStringLiteral("Link"), 77);
    setDicStr(messe, QStringLiteral("Name"), QStringLiteral("Messe"));
    ClPerson::adr4c()->groupArray().append(Value(messe));
    const Dict bernd = person(5, QStringLiteral("10030"), QStringLiteral("Bernd<Bert"));
    dicIndexSet(bernd, QStringLiteral("GroupIdxSet")).add(77);
    exchange->put_one(bernd, 0, true);
    const QString groupPath = folder->findGroup(QStringLiteral("Messe"))->path;
    QString text = fileText(folder->findGroup(QStringLiteral("Messe")));
    writeFile(groupPath, text.replace(QStringLiteral("END:VCARD"), QStringLiteral("MEMBER:urn:uuid:fremd\r\nEND:VCARD")));

    const Dict clara = person(6, QStringLiteral("10031"), QStringLiteral("Clara<Cora"));
    dicIndexSet(clara, QStringLiteral("GroupIdxSet")).add(77);
    exchange->put_one(clara, 0, true);
    QFile f(groupPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(f.readAll());
    for (const QString &member : {QStringLiteral("urn:uuid:fremd"), getPersABID(bernd, 0), getPersABID(clara, 0)})
        EXPECT_TRUE(written.contains(QStringLiteral("MEMBER:") + member)) << qPrintable(member) << "\n"
                                                                         << qPrintable(written);
}

// A contact linked before the state of the exchange was kept: a later file
// time tells that the card changed, though its REV did not.
TEST_F(AddressBookTest, ACardLinkedBeforeIsReadWhenItsFileIsNewer)
{
    setPrefBool(QStringLiteral("SyncServerAAB"), true);
    const Dict p = person(1, QStringLiteral("10025"), QStringLiteral("Meier<Hans"), {},
                          {{"Telefon", Value(QStringLiteral("030 1"))}});
    exchange->put_one(p, 0, true);
    persAdrEntry(p, 0).remove(QStringLiteral("AbbStand"));
    reload();
    const QString path = folder->findByUid(getPersABID(p, 0))->path;
    QString text = fileText(folder->findByPath(path));
    writeFile(path, text.replace(QStringLiteral("030 1"), QStringLiteral("030 2")));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    reload();
    exchange->syncFromAAB();
    EXPECT_EQ(getPersTelefon(p, 0), QStringLiteral("030 2"));
    EXPECT_EQ(reports.size(), 1);
}

// Group cards: import makes the contact group and puts the member in it;
// an export makes the card of a contact group and lists the member. A
// broken file is skipped with its reason.
TEST_F(AddressBookTest, GroupsAndBrokenFiles)
{
    writeFile(dir.filePath(QStringLiteral("a.vcf")),
              QStringLiteral(
                  "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:a\r\nFN:Anna Alt\r\nN:Alt;Anna;;;\r\nEND:VCARD\r\n"));
    writeFile(dir.filePath(QStringLiteral("g.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:g\r\nKIND:group\r\nFN:Stammkunden\r\n"
                             "MEMBER:urn:uuid:a\r\nEND:VCARD\r\n"));
    writeFile(dir.filePath(QStringLiteral("kaputt.vcf")), QStringLiteral("BEGIN:VCARD\r\nFN:Ohne Ende\r\n"));
    reload();
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped.first().startsWith(QStringLiteral("kaputt.vcf (END:VCARD fehlt)")));
    EXPECT_EQ(folder->people().size(), 1);

    EXPECT_EQ(exchange->importAll(), 0);
    EXPECT_EQ(exchange->importAll(), 1) << "a person already imported is counted, not made twice";
    const Array persons = ClPerson::adr4c()->data();
    ASSERT_EQ(persons.count(), 1);
    const Dict anna = persons.at(0).toDict();
    EXPECT_EQ(getPersName1Raw(anna, 0), QStringLiteral("Alt<Anna"));
    qint64 groupLink = 0;
    for (const Value &v : ClPerson::adr4c()->groupArray().items())
        if (dicString(v.toDict(), QStringLiteral("Name")) == QLatin1String("Stammkunden"))
            groupLink = dicLong(v.toDict(), QStringLiteral("Link"));
    ASSERT_NE(groupLink, 0);
    EXPECT_TRUE(dicObject(anna, QStringLiteral("GroupIdxSet")).toIndexSet().contains(quint64(groupLink)));

    // A contact of the group "Messe" exported: the group's card lists it.
    const Dict messe = Dict::make();
    setDicLong(messe, QStringLiteral("Link"), 77);
    setDicStr(messe, QStringLiteral("Name"), QStringLiteral("Messe"));
    ClPerson::adr4c()->groupArray().append(Value(messe));
    const Dict bernd = person(5, QStringLiteral("10030"), QStringLiteral("Bernd<Bert"));
    dicIndexSet(bernd, QStringLiteral("GroupIdxSet")).add(77);
    exchange->put_one(bernd, 0, true);
    reload();
    AddressBookCard *kunde = folder->findGroup(QStringLiteral("Messe"));
    ASSERT_NE(kunde, nullptr);
    EXPECT_EQ(kunde->card.firstText(QStringLiteral("MEMBER")), getPersABID(bernd, 0));
    exchange->removeMirroredGroups();
    reload();
    EXPECT_EQ(folder->findGroup(QStringLiteral("Messe")), nullptr);
}

// The folder is read once: a later load reads only what changed on disk,
// forgets removed files and keeps every other card as it was (the same
// card, not read again), also after the program's own write.
TEST_F(AddressBookTest, ALoadReadsOnlyWhatChangedInTheFolder)
{
    const auto card = [](const char *uid, const char *name) {
        return QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\nFN:%2\r\nEND:VCARD\r\n")
            .arg(QString::fromLatin1(uid), QString::fromUtf8(name));
    };
    const QDir d(dir.path());
    writeFile(d.filePath(QStringLiteral("a.vcf")), card("a", "Anna Weber"));
    writeFile(d.filePath(QStringLiteral("b.vcf")), card("b", "Bernd Kuhn"));
    writeFile(d.filePath(QStringLiteral("c.vcf")), card("c", "Clara Jung"));
    writeFile(d.filePath(QStringLiteral("kaputt.vcf")), QStringLiteral("kein vCard"));
    reload();
    ASSERT_EQ(folder->people().size(), 3);
    EXPECT_EQ(skipped.size(), 1);
    AddressBookCard *anna = folder->findByUid(QStringLiteral("a"));
    ASSERT_NE(anna, nullptr);
    // Held in memory only: a card read again would lose it.
    anna->card.setText(QStringLiteral("NOTE"), QStringLiteral("nur im Speicher"));

    writeFile(d.filePath(QStringLiteral("b.vcf")), card("b", "Bernd Kuhn-Albers"));
    ASSERT_TRUE(QFile::remove(d.filePath(QStringLiteral("c.vcf"))));
    writeFile(d.filePath(QStringLiteral("e.vcf")), card("e", "Emil Roth"));
    AddressBookCard *written = folder->newPerson();
    written->card.setText(QStringLiteral("FN"), QStringLiteral("Frieda Lang"));
    ASSERT_TRUE(folder->write(written).isValid());
    const QString writtenUid = written->uid();
    written->card.setText(QStringLiteral("NOTE"), QStringLiteral("nicht neu gelesen"));
    reload();

    EXPECT_EQ(folder->findByUid(QStringLiteral("a")), anna);
    EXPECT_EQ(anna->card.firstText(QStringLiteral("NOTE")), QStringLiteral("nur im Speicher"));
    ASSERT_NE(folder->findByUid(QStringLiteral("b")), nullptr);
    EXPECT_EQ(folder->findByUid(QStringLiteral("b"))->card.firstText(QStringLiteral("FN")),
              QStringLiteral("Bernd Kuhn-Albers"));
    EXPECT_EQ(folder->findByUid(QStringLiteral("c")), nullptr);
    ASSERT_NE(folder->findByUid(QStringLiteral("e")), nullptr);
    EXPECT_EQ(folder->findByUid(writtenUid), written);
    EXPECT_EQ(written->card.firstText(QStringLiteral("NOTE")), QStringLiteral("nicht neu gelesen"));
    EXPECT_EQ(folder->people().size(), 4);
    EXPECT_EQ(skipped.size(), 1) << "a broken file is reported at every load";
}

// A contact with a second address and a contact person writes a card for
// each entry; importing everything again makes no contact twice. A card
// without UID is imported with a UID written into it, so that the next
// import finds it present.
TEST_F(AddressBookTest, ExportedEntriesAndCardsWithoutUidAreImportedOnce)
{
    const Dict firm = person(1, QStringLiteral("10040"), QStringLiteral("Bäckerei Krüger"));
    const Array entries = dicArray(firm, QStringLiteral("PersAdrArray"));
    for (const char *name : {"Krüger<Karl", "Lager Nord"}) {
        const Dict entry = Dict::make();
        setDicStr(entry, QStringLiteral("Name1"), QString::fromUtf8(name));
        setDicLong(entry, QStringLiteral("Link"), entries.count() + 1);
        entries.append(Value(entry));
    }
    ASSERT_TRUE(exchange->exportAllAnsprechpartner(firm, true, true));
    writeFile(dir.filePath(QStringLiteral("ohne-uid.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Olga Ohne\r\nN:Ohne;Olga;;;\r\nEND:VCARD\r\n"));
    reload();
    ASSERT_EQ(folder->people().size(), 4);
    const qsizetype before = ClPerson::adr4c()->data().count();

    EXPECT_EQ(exchange->importAll(), 3) << "the three cards of the contact are present";
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before + 1);
    const Dict olga = ClPerson::adr4c()->data().at(before).toDict();
    EXPECT_EQ(getPersName1Raw(olga, 0), QStringLiteral("Ohne<Olga"));
    EXPECT_FALSE(getPersABID(olga, 0).isEmpty());
    reload();
    AddressBookCard *card = folder->findByPath(dir.filePath(QStringLiteral("ohne-uid.vcf")));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->uid(), getPersABID(olga, 0));
    EXPECT_EQ(exchange->importAll(), 4);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), before + 1);
}

// What lies in the folder besides cards is neither read without limit nor
// written through: a link to a device or to a file outside, a card far too
// large; a Latin-1 card keeps its umlauts.
TEST_F(AddressBookTest, LinksAndHugeFilesAreSkippedAndNeverWrittenThrough)
{
    QTemporaryDir outsideDir;
    const QString outside = outsideDir.filePath(QStringLiteral("fremd.vcf"));
    const QByteArray outsideCard =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:f\r\nFN:Fremd\r\nN:Fremd;;;;\r\nEND:VCARD\r\n";
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(outsideCard);
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), dir.filePath(QStringLiteral("null.vcf"))));
    ASSERT_TRUE(QFile::link(outside, dir.filePath(QStringLiteral("aussen.vcf"))));
    {
        QFile big(dir.filePath(QStringLiteral("riesig.vcf")));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        big.write("BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE:");
        big.write(QByteArray(AddressBookFolder::kMaxCardBytes, 'x'));
        big.write("\r\nEND:VCARD\r\n");
    }
    {
        QFile latin(dir.filePath(QStringLiteral("latin.vcf")));
        ASSERT_TRUE(latin.open(QIODevice::WriteOnly));
        latin.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:m\r\nFN:J\xFCrgen M\xFCller\r\nN:M\xFCller;J\xFCrgen;;;\r\n"
                    "END:VCARD\r\n");
    }
    reload();
    ASSERT_EQ(folder->people().size(), 1);
    EXPECT_EQ(folder->people().first()->card.firstText(QStringLiteral("FN")), QStringLiteral("Jürgen Müller"));
    EXPECT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped.value(0).startsWith(QStringLiteral("riesig.vcf (größer als 4 MB)"))) << qPrintable(skipped.value(0));

    // A card of the folder written where a link now lies replaces the link.
    AddressBookCard *card = folder->people().first();
    QFile::remove(card->path);
    ASSERT_TRUE(QFile::link(outside, card->path));
    QString error;
    EXPECT_TRUE(folder->write(card, &error).isValid()) << qPrintable(error);
    EXPECT_FALSE(QFileInfo(card->path).isSymLink());
    QFile check(outside);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), outsideCard);
    // Nor is anything written outside the folder.
    card->path = outside;
    EXPECT_FALSE(folder->write(card, &error).isValid());
}

// The import of the whole folder shows its progress and stops at a cancel
// (the button, or a stop by the system): the contacts made so far stay,
// each card once, and the groups wait for a complete import.
TEST_F(AddressBookTest, ImportOfTheFolderCanBeCancelled)
{
    for (int i = 0; i < 40; ++i)
        writeFile(
            dir.filePath(QStringLiteral("p%1.vcf").arg(i)),
            QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:p%1\r\nFN:P %1\r\nN:P%1;;;;\r\nEND:VCARD\r\n")
                .arg(i));
    writeFile(dir.filePath(QStringLiteral("g.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:g\r\nKIND:group\r\nFN:Alle\r\n"
                             "MEMBER:urn:uuid:p0\r\nEND:VCARD\r\n"));
    reload();
    ImportProgress &progress = ClPerson::adr4c()->hooks.importProgress;
    const ImportProgress saved = progress;
    progress.step = [](qint64 done, qint64) { return done < 10; };
    EXPECT_EQ(exchange->importAll(), 0);
    EXPECT_TRUE(exchange->cancelled);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 10);
    EXPECT_EQ(ClPerson::adr4c()->groupArray().count(), 0);
    // Again without a cancel: the rest, the ten are present already.
    progress = saved;
    EXPECT_EQ(exchange->importAll(), 10);
    EXPECT_FALSE(exchange->cancelled);
    EXPECT_EQ(ClPerson::adr4c()->data().count(), 40);
    QSet<QString> numbers;
    for (const Value &v : ClPerson::adr4c()->data().items())
        numbers.insert(dicString(v.toDict(), QStringLiteral("Nr")));
    EXPECT_EQ(numbers.size(), 40) << "each contact its own number";
    EXPECT_EQ(ClPerson::adr4c()->groupArray().count(), 1);
}

// The import saves in one step once the contacts and the groups they
// belong to are made: a crash after it loses neither.
TEST_F(AddressBookTest, ImportSavesOnceWithTheContactsInTheirGroups)
{
    for (const char *uid : {"a", "b"})
        writeFile(dir.filePath(QStringLiteral("%1.vcf").arg(QString::fromLatin1(uid))),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:%1\r\nFN:P %1\r\nN:P%1;;;;\r\nEND:VCARD\r\n")
                      .arg(QString::fromLatin1(uid)));
    writeFile(dir.filePath(QStringLiteral("g.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:g\r\nKIND:group\r\nFN:Alle\r\n"
                             "MEMBER:urn:uuid:a\r\nMEMBER:urn:uuid:b\r\nEND:VCARD\r\n"));
    reload();
    const ImportSaves saves([] {
        quint64 members = 0;
        for (const Value &v : ClPerson::adr4c()->data().items())
            members += dicIndexSet(v.toDict(), QStringLiteral("GroupIdxSet")).count();
        return QStringLiteral("%1 Kontakte, %2 Gruppen, %3 Mitglieder")
            .arg(ClPerson::adr4c()->data().count())
            .arg(ClPerson::adr4c()->groupArray().count())
            .arg(members);
    });
    EXPECT_EQ(exchange->importAll(), 0);
    EXPECT_EQ(saves.text(), "2 Kontakte, 1 Gruppen, 2 Mitglieder");
}

// Cards as other programs write them: control characters in a name, an
// escaped quote inside a quoted parameter, a card with its formatted name
// only. Each becomes a contact with a clean name and its own e-mail.
TEST_F(AddressBookTest, ControlCharactersQuotedParametersAndCardsWithOnlyFn)
{
    writeFile(dir.filePath(QStringLiteral("steuer.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:s\r\nFN:Max Mu%2ster\r\n"
                             "N:Mu%1ster%2;Max;;;\r\nEND:VCARD\r\n")
                  .arg(QChar(0), QChar(7)));
    writeFile(dir.filePath(QStringLiteral("quote.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:q\r\nFN:Quote\r\nN:Quote;Quentin;;;\r\n"
                             "EMAIL;X-LABEL=\"Büro \\\"Nord: Halle 2\";TYPE=work:q@example.de\r\nEND:VCARD\r\n"));
    writeFile(dir.filePath(QStringLiteral("fn.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:f\r\nFN:Nur Formatiert\r\nEND:VCARD\r\n"));
    reload();
    EXPECT_TRUE(skipped.isEmpty()) << qPrintable(skipped.join(u'\n'));
    ASSERT_EQ(exchange->importAll(), 0);
    QMap<QString, Dict> byUid;
    for (const Value &v : ClPerson::adr4c()->data().items())
        byUid.insert(getPersABID(v.toDict(), 0), v.toDict());
    EXPECT_EQ(getPersName1Raw(byUid.value(QStringLiteral("urn:uuid:s")), 0), QStringLiteral("Muster<Max"));
    EXPECT_EQ(dicString(persAdrEntry(byUid.value(QStringLiteral("urn:uuid:q")), 0), QStringLiteral("E-Mail")),
              QStringLiteral("q@example.de"));
    EXPECT_EQ(getPersName1Raw(byUid.value(QStringLiteral("urn:uuid:f")), 0), QStringLiteral("Nur Formatiert"));
    // The parameter with its quote is written back so that it reads the same.
    AddressBookCard *card = folder->findByUid(QStringLiteral("urn:uuid:q"));
    ASSERT_NE(card, nullptr);
    const auto again = VCard::parseAll(card->card.serialize(), nullptr);
    ASSERT_TRUE(again.has_value());
    const VCardProperty *mail = again->first().first(QStringLiteral("EMAIL"));
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->param(QStringLiteral("X-LABEL")), QStringLiteral("Büro \"Nord: Halle 2"));
    EXPECT_EQ(mail->value, QStringLiteral("q@example.de"));
}

// A card taken in as a new contact keeps the values the card gives as the
// state of its last exchange, so that the next sync finds nothing changed
// on either side: a full card, a company, a card with its formatted name or
// its organisation only, a birthday that is no day and a note without the
// marker line.
TEST_F(AddressBookTest, ANewContactKeepsItsCardsValuesAsTheLastExchange)
{
    const struct {
        const char *uid;
        const char *lines;
    } cards[] = {
        {"voll", "FN:Jürgen Müller\r\nN:Müller;Jürgen;;Dr.;\r\nORG:Müller Holzbau;Einkauf\r\nTITLE:Leiter\r\n"
                 "ADR;TYPE=work:;;Hauptstraße 5;Köln;;50667;Deutschland\r\nTEL;TYPE=work:0221 1\r\n"
                 "TEL;TYPE=fax:0221 2\r\nTEL;TYPE=home:0221 3\r\nTEL;TYPE=cell:0171 4\r\n"
                 "EMAIL;TYPE=work:a@example.de\r\nEMAIL;TYPE=home:b@example.de\r\nBDAY:19700401\r\n"
                 "URL:https://example.de\r\nNOTE:Orvidan:10040-A1\\nZweite Zeile\r\n"
                 "X-DE-ORVIDAN-SALUTATION:Sehr geehrter Herr Dr. Müller\r\n"},
        {"firma", "KIND:org\r\nFN:Bäckerei\r\nORG:Bäckerei Krüger\r\nN:Krüger;Karl;;;\r\n"},
        {"nur-fn", "FN:Nur Formatiert\r\n"},
        {"nur-org", "FN:Lager\r\nORG:Lager Nord\r\n"},
        {"kein-tag", "N:Tag;Kein;;;\r\nBDAY:kein Datum\r\nNOTE:Nur eine Notiz\r\n"},
    };
    for (const auto &c : cards)
        writeFile(dir.filePath(QStringLiteral("%1.vcf").arg(QLatin1String(c.uid))),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:%1\r\n%2END:VCARD\r\n")
                      .arg(QLatin1String(c.uid), QString::fromUtf8(c.lines)));
    reload();
    ASSERT_EQ(exchange->importAll(), 0);
    for (const auto &c : cards) {
        SCOPED_TRACE(c.uid);
        AddressBookCard *card = folder->findByUid(QLatin1String(c.uid));
        ASSERT_NE(card, nullptr);
        Dict person;
        for (const Value &v : ClPerson::adr4c()->data().items())
            if (getPersABID(v.toDict(), 0) == QLatin1String(c.uid))
                person = v.toDict();
        ASSERT_TRUE(person);
        const Dict state = dicObject(persAdrEntry(person, 0), QStringLiteral("AbbStand")).toDict();
        const AddressBookExchange::ExchangedValues given = exchange->cardValues(card, person, 0);
        for (const QString &key : state.keys())
            EXPECT_TRUE(given.contains(key)) << qPrintable(key);
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            EXPECT_EQ(dicString(state, it.key()), it.value()) << qPrintable(it.key());
    }
}

// Parameter values as they can come from another program's card: each is
// written so that it reads back as it was, the parameter after it and the
// value too (a backslash before the closing quote, before a separator).
TEST(VCardParameters, ValuesWithBackslashesAndQuotesReadBackAsWritten)
{
    const QStringList values = {QStringLiteral("C:\\Daten\\"), QStringLiteral("a\\"),
                                QStringLiteral("a\\;b"),      QStringLiteral("\\"),
                                QStringLiteral("x\\\"y"),      QStringLiteral("\"Nord\": 2\\"),
                                QStringLiteral("^n\\^'"),     QStringLiteral("Zeile\nzwei\\")};
    for (const QString &v : values) {
        VCard card;
        VCardProperty mail;
        mail.name = QStringLiteral("EMAIL");
        mail.params = {{QStringLiteral("X-LABEL"), v}, {QStringLiteral("TYPE"), QStringLiteral("work")}};
        mail.value = QStringLiteral("q@example.de");
        VCardProperty name;
        name.name = QStringLiteral("FN");
        name.value = QStringLiteral("Quentin Quote");
        card.props = {name, mail};
        const auto again = VCard::parseAll(card.serialize(), nullptr);
        ASSERT_TRUE(again.has_value()) << qPrintable(v);
        ASSERT_EQ(again->size(), 1);
        const VCardProperty *back = again->first().first(QStringLiteral("EMAIL"));
        ASSERT_NE(back, nullptr) << qPrintable(v);
        EXPECT_EQ(back->params, mail.params) << qPrintable(card.serialize());
        EXPECT_EQ(back->value, mail.value) << qPrintable(card.serialize());
    }
}

// How a card's text reads: folded lines (blank or tab, CRLF or LF), line
// ends and control characters, groups, names in any case or with stray
// characters, parameters quoted, escaped or in the short form, charsets
// and quoted-printable values kept as written, and the texts that say
// why a text is no card.
TEST(VCardParse, FieldsAndFaultsOfATextAsRead)
{
    const auto dump = [](const QString &text) {
        QString error;
        const auto cards = VCard::parseAll(text, &error);
        if (!cards)
            return QStringLiteral("! ") + error;
        QStringList out;
        for (const VCard &card : *cards) {
            out << QStringLiteral("|");
            for (const VCardProperty &p : card.props) {
                QString line = p.group + u'.' + p.name;
                for (const auto &[k, v] : p.params)
                    line += u';' + k + u'=' + v;
                out << line + u':' + p.value;
            }
        }
        return out.join(u'\n');
    };
    const struct {
        const char *text;
        const char *fields;
    } cases[] = {
        {"BEGIN:VCARD\r\nVERSION:4.0\r\nFN:J\xC3\xBCr\r\n gen\r\nNOTE:a\r\n\tb\r\n c\r\nEND:VCARD\r\n",
         "|\n.VERSION:4.0\n.FN:J\xC3\xBCrgen\n.NOTE:abc"},
        {"begin:vcard\nfn:A\n\n   \n\t\nN:Mei\\;er;Hans\\,Peter;;;\nend:VCARD",
         "|\n.FN:A\n.N:Mei\\;er;Hans\\,Peter;;;"},
        {"BEGIN:VCARD\r\nFN:A\x01" "B\x7F" "C\r\r\nNOTE:x\r\n \tz\r\n\r\n\tEMAIL:y\r\nEND:VCARD\r\n",
         "|\n.FN:ABC\r\n.NOTE:x\tz\n.EMAIL:y"},
        {"BEGIN:VCARD\r\nFN:A\r\nNOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCller\r\n"
         "item1.EMAIL;type=INTERNET;type=pref:a@b.de\r\nTEL;WORK;VOICE:0221 1\r\nEND:VCARD\r\n",
         "|\n.FN:A\n.NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:M=C3=BCller\nitem1.EMAIL;TYPE=INTERNET;TYPE=pref:a@b.de\n"
         ".TEL;TYPE=WORK;TYPE=VOICE:0221 1"},
        {"BEGIN:VCARD\r\nFN:A\r\nX_F\xC3\xB6o;X-Label=\"a:b;c\";x-q=\"^'q^'^n^^\\\"\";=z;x-e=b=c;"
         "\"quoted\":v:w\r\nEND:VCARD\r\n",
         "|\n.FN:A\n.XFO;X-LABEL=a:b;c;X-Q=\"q\"\n^\";X-E=b=c;TYPE=quoted:v:w"},
        {"BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nN:B;;;;\r\nEND:VCARD\r\n", "|\n.FN:A\n|\n.N:B;;;;"},
        {"BEGIN:VCARD\r\nFN:A\r\nkein Doppelpunkt hier, und eine lange Zeile dazu\r\nEND:VCARD\r\n",
         "! Zeile ohne Doppelpunkt: kein Doppelpunkt hier, und eine lange Ze"},
        {"BEGIN:VCARD\r\n:ohne Namen\r\nEND:VCARD\r\n", "! Zeile ohne Doppelpunkt: :ohne Namen"},
        {"BEGIN:VCARD\r\n__:x\r\nEND:VCARD\r\n", "! Zeile ohne Doppelpunkt: __:x"},
        {"END:VCARD\r\n", "! END ohne BEGIN:VCARD"},
        {"BEGIN:VCARD\r\nBEGIN:VCARD\r\n", "! BEGIN:VCARD ohne vorheriges END"},
        {"BEGIN:VCARD\r\nFN:A\r\n", "! END:VCARD fehlt"},
        {"BEGIN:VCARD\r\nNOTE:x\r\nEND:VCARD\r\n", "! vCard ohne Namen"},
        {"FN:A\r\n", "! Eigenschaft au\xC3\x9F" "erhalb von BEGIN:VCARD"},
        {"\r\n \r\n", "! keine vCard"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(dump(QString::fromUtf8(c.text)), QString::fromUtf8(c.fields)) << c.text;
}

// The REV forms read as the same moment in UTC, however they are written.
TEST(AddressBookRev, FormsOfTheRevisionTime)
{
    const QDateTime expected(QDate(2026, 3, 16), QTime(10, 15, 0), QTimeZone::utc());
    for (const char *text : {"20260316T101500Z", "2026-03-16T10:15:00Z", "20260316T101500", "2026-03-16T10:15:00",
                             " 20260316T101500Z ", "2026-03-16T11:15:00+01:00", "2026-03-16T10:15:00.000Z"})
        EXPECT_EQ(AddressBookFolder::parseRev(QString::fromLatin1(text)), expected) << text;
    for (const char *text : {"", "20261316T101500Z", "kein Datum", "2026031xT101500Z"})
        EXPECT_FALSE(AddressBookFolder::parseRev(QString::fromLatin1(text)).isValid()) << text;
}

// Reading a large folder can be cancelled too: the cards read before stay
// as they were, and the next load reads the rest.
TEST_F(AddressBookTest, ReadingTheFolderCanBeCancelled)
{
    for (int i = 0; i < 20; ++i)
        writeFile(dir.filePath(QStringLiteral("p%1.vcf").arg(i, 2, 10, QChar(u'0'))),
                  QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:p%1\r\nFN:P %1\r\nEND:VCARD\r\n").arg(i));
    reload();
    ASSERT_EQ(folder->people().size(), 20);
    writeFile(dir.filePath(QStringLiteral("q.vcf")),
              QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nUID:urn:uuid:q\r\nFN:Q\r\nEND:VCARD\r\n"));
    ImportProgress cancelAt5;
    cancelAt5.step = [](qint64 done, qint64) { return done < 5; };
    EXPECT_FALSE(folder->load(nullptr, cancelAt5));
    EXPECT_EQ(folder->people().size(), 20);
    EXPECT_TRUE(folder->load(nullptr));
    EXPECT_EQ(folder->people().size(), 21);
}
