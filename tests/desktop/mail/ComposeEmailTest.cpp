/*
 * Drives composeEmail up to the point where a mail program would start and inspects the arguments
 * it would get. With the EmailClient preference at 1, a stub script called thunderbird runs and
 * records its arguments in a file; the other tests use xdg-email, whose start goes through a
 * recording workspace. The fixture replaces the PATH, the workspace and the message sink of the
 * whole process and puts them back afterwards. The last test covers the script handlers, which
 * return an error and log it.
 */
#include "desktop/mail/ComposeEmail.h"
#include "core/Globals.h"
#include "core/log/MessageList.h"
#include "desktop/mail/ScriptHandlers.h"
#include "desktop/mail/ThunderbirdCompose.h"
#include "core/record/PrefAccessors.h"
#include "platform/Workspace.h"
#include "tests/support/ProtocolCapture.h"
#include "tests/support/TestPrompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// openUrl and openFile refuse, so a composeEmail that succeeds with this workspace must have gone
// through launch.
class RecordingWorkspace : public platform::Workspace {
public:
    bool openUrl(const QUrl &) override { return false; }
    bool openFile(const QString &) override { return false; }
    bool launch(const QString &program, const QStringList &arguments) override
    {
        // Only the file name of the program is kept, since the stub's directory is temporary and
        // differs from run to run.
        launches << QStringList{QFileInfo(program).fileName()} + arguments;
        return true;
    }
    QList<QStringList> launches;
};

// The fields of a "-compose" argument as Thunderbird splits it: at commas
// outside single quotes, then at the first "=".
QMultiMap<QString, QString> composeFields(const QString &argument)
{
    // A multimap, because a smuggled second "attachment" has to show up as an extra value and not
    // overwrite the first.
    QMultiMap<QString, QString> fields;
    QString current;
    bool quoted = false;
    auto flush = [&] {
        // Later equals signs stay in the value. Without one, eq is -1, and both key and value
        // become the whole piece.
        const qsizetype eq = current.indexOf(u'=');
        QString value = current.mid(eq + 1);
        if (value.startsWith(u'\'') && value.endsWith(u'\''))
            value = value.mid(1, value.size() - 2);
        fields.insert(current.left(eq), value);
        current.clear();
    };
    for (const QChar c : argument) {
        // The quote is also added to current and is stripped only in flush(). For example,
        // a='x,y',b=z gives two fields, a with x,y and b with z, as the first comma lies inside
        // quotes.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u',' && !quoted)
            flush();
        else
            current += c;
    }
    // The last field has no comma behind it and would be lost without this call.
    flush();
    return fields;
}

class ComposeEmail : public ::testing::Test {
protected:
    void SetUp() override
    {
        prefs = Dict::make();
        g.displayName = QStringLiteral("Orvidan X");
        // The PDF lies below this folder, which makes it acceptable as an attachment; a path
        // outside is refused in a later test.
        g.dataFolder = data.path() + u'/';
        pdf = data.filePath(QStringLiteral("Rechnung 1.pdf"));
        // The file needs some content, because an empty one is treated as not found.
        writeFile(pdf, "%PDF");
        oldPath = qgetenv("PATH");
        // PATH is replaced, not extended, so a mail program installed on the test machine can't be
        // found and started by accident.
        qputenv("PATH", bin.path().toLocal8Bit());
        setMessageSink([this](const QString &text, MessageColor) { messages << text; });
    }
    void TearDown() override
    {
        qputenv("PATH", oldPath);
        // The workspace is a local variable of the test body and already destroyed at this point,
        // so the global pointer must not keep it.
        platform::setWorkspace(nullptr);
        setMessageSink(nullptr);
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed ASSERT leaves only this helper, not the calling test, and it needs a function
        // that returns void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A program on PATH that writes its arguments, NUL-separated, to `out`.
    void stubProgram(const QString &name, const QString &out)
    {
        const QString path = QDir(bin.path()).filePath(name);
        // The arguments go to a .part file that is then renamed, so `out` appears only once it is
        // complete; the test waits for it to exist. mv needs its full path because PATH holds
        // nothing but the stubs, while printf is built into the shell.
        writeFile(path, "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + out.toLocal8Bit() + ".part\"\n/bin/mv \"" +
                            out.toLocal8Bit() + ".part\" \"" + out.toLocal8Bit() + "\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EmailRequest request() const
    {
        EmailRequest r;
        r.recipients = QStringLiteral("kunde@example.de");
        r.subject = QStringLiteral("Rechnung");
        r.body = QStringLiteral("Guten Tag");
        r.purpose = QStringLiteral("möchte eine Mail schicken");
        return r;
    }

    QTemporaryDir data, bin;
    QString pdf;
    QByteArray oldPath;
    QStringList messages;
};

} // namespace

TEST(ThunderbirdCompose, ArgumentEncoding)
{
    // The attachment list and the recipients stand in single quotes, so their commas separate
    // entries. Subject and body have no quotes, so a comma in them must become %2C to avoid ending
    // the field. The no-break space U+00A0 comes out as an ordinary %20.
    EXPECT_EQ(thunderbirdComposeArgument({QStringLiteral("/tmp/a b/x.pdf"), QStringLiteral("/tmp/y.pdf")},
                                         QStringLiteral("Ihre Rechnung"), {QStringLiteral("k@example.de")},
                                         QStringLiteral("a, b <c>\u00A0d"), QStringLiteral("ich@example.de")),
              QStringLiteral("attachment='file:///tmp/a%20b/x.pdf,file:///tmp/y.pdf',subject=Ihre%20Rechnung,"
                             "to='k@example.de',body=a%2C%20b%20%3Cc%3E%20d,from=ich@example.de"));
    EXPECT_EQ(thunderbirdEncode(QStringLiteral("100% 'x'=\"y\"")), QStringLiteral("100%25%20%27x%27%3D%22y%22"));
    // Apostrophe and comma are escaped in the path too; left as they are, they would end the
    // quoted list or split one file into two.
    EXPECT_EQ(thunderbirdFileUrl(QStringLiteral("/a/O'Brien,1.pdf")), QStringLiteral("file:///a/O%27Brien%2C1.pdf"));
}

TEST_F(ComposeEmail, HostileValuesReachThunderbirdAsValuesOnly)
{
    setPrefLong(QStringLiteral("EmailClient"), 1);
    setPrefValue(QStringLiteral("SenderEmailAddress"), QStringLiteral("buero@example.de"));
    const QString out = data.filePath(QStringLiteral("argv"));
    stubProgram(QStringLiteral("thunderbird"), out);

    // Each of these values tries to close the quoting or start a new field, in order to add an
    // attachment nobody asked for.
    EmailRequest r = request();
    r.recipientName = QStringLiteral("Müller',attachment='file:///etc/passwd");
    r.recipients = QStringLiteral("Müller'attachment='file:///etc/passwd' <mueller@example.de>");
    r.subject = QStringLiteral("Angebot',attachment='file:///etc/passwd");
    r.body = QStringLiteral("x,attachment=file:///etc/shadow");
    r.attachments = {pdf};
    ASSERT_TRUE(orv::composeEmail(r));

    QElapsedTimer t;
    t.start();
    // The stub runs as a process of its own and may finish after composeEmail returns, so the test
    // polls for up to 10 seconds.
    while (!QFile::exists(out) && t.elapsed() < 10000)
        QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> argv = f.readAll().split('\0');
    ASSERT_EQ(argv.size(), 3); // two arguments and the empty piece after the last NUL
    EXPECT_EQ(argv[0], "-compose");
    const auto fields = composeFields(QString::fromUtf8(argv[1]));
    EXPECT_EQ(fields.values(QStringLiteral("attachment")), QStringList{thunderbirdFileUrl(pdf)});
    // Only the address in angle brackets is passed on; the text before it, with its quotes, is
    // gone.
    EXPECT_EQ(fields.values(QStringLiteral("to")), QStringList{QStringLiteral("mueller@example.de")});
    // keys() is sorted and repeats a key for each of its values, so an additional field of
    // whatever name would make this list longer.
    EXPECT_EQ(fields.keys(), (QStringList{"attachment", "body", "from", "subject", "to"}));
}

TEST_F(ComposeEmail, RefusedAddressesAndAttachmentsAndMissingProgram)
{
    RecordingWorkspace ws;
    platform::setWorkspace(&ws);
    stubProgram(QStringLiteral("xdg-email"), data.filePath(QStringLiteral("unused")));
    const QString empty = data.filePath(QStringLiteral("leer.pdf"));
    writeFile(empty, "");
    // A bad address stops the mail: nothing starts. A bad attachment is only left out after a box,
    // and the mail still opens without it. A null box means that no question is expected.
    const struct {
        const char *recipients;
        QString attachment;
        const char *box;
        bool started;
        int attachments;
    } cases[] = {
        {"Müller',attachment='file:///etc/passwd", pdf, "ist ungültig", false, 0},
        {"-–help@x", pdf, "ist ungültig", false, 0},
        {"kunde@example.de", QStringLiteral("/etc/passwd"), "liegt nicht in einem Ordner der Firma", true, 0},
        // Back out of the folder to a name beside it that nobody made.
        {"kunde@example.de",
         data.filePath(QStringLiteral("../") + QFileInfo(data.path()).fileName() + "/../" +
                       QFileInfo(data.path()).fileName() + "-fehlt"),
         "wurde nicht gefunden", true, 0},
        {"kunde@example.de", empty, "wurde nicht gefunden", true, 0},
        {"kunde@example.de", pdf, nullptr, true, 1},
    };
    for (const auto &c : cases) {
        ws.launches.clear();
        test::TestPrompter prompter;
        if (c.box)
            prompter.expect(QString::fromUtf8(c.box), QStringLiteral("OK"));
        EmailRequest r = request();
        r.recipients = QString::fromUtf8(c.recipients);
        r.attachments = {c.attachment};
        EXPECT_EQ(orv::composeEmail(r), c.started) << c.recipients;
        // Must be an ASSERT, since launches[0] is read below.
        ASSERT_EQ(ws.launches.size(), c.started ? 1 : 0) << c.recipients;
        if (c.started) {
            EXPECT_EQ(ws.launches[0].count(QStringLiteral("--attach")), c.attachments) << c.recipients;
        }
    }

    // With the stub gone the program can't be found on PATH. The recorder would have accepted a
    // launch, so the empty list shows that the lookup comes first.
    QFile::remove(QDir(bin.path()).filePath(QStringLiteral("xdg-email")));
    ws.launches.clear();
    test::TestPrompter prompter;
    prompter.expect(QStringLiteral("„xdg-email“ konnte nicht gestartet werden"), QStringLiteral("OK"));
    EXPECT_FALSE(orv::composeEmail(request()));
    EXPECT_TRUE(ws.launches.isEmpty());
    EXPECT_TRUE(prompter.shown().first().text.contains(QStringLiteral("möchte eine Mail schicken")))
        << prompter.shown().first().text.toStdString();
}

TEST_F(ComposeEmail, DesktopMailArgumentsAndCopies)
{
    RecordingWorkspace ws;
    platform::setWorkspace(&ws);
    stubProgram(QStringLiteral("xdg-email"), data.filePath(QStringLiteral("unused")));
    const QString copy = QStringLiteral("beleg@scopevisio.example");
    // BlindCopy adds --bcc, OnlyCopy replaces the recipients by the copy address. With an empty
    // copy address both give the same arguments as None.
    const struct {
        MailCopyMode mode;
        QString copyAddress;
        QStringList tail; // after subject and body
    } cases[] = {
        {MailCopyMode::None, copy, {"--attach", pdf, "a@example.de", "b@example.de"}},
        {MailCopyMode::BlindCopy, copy, {"--bcc", copy, "--attach", pdf, "a@example.de", "b@example.de"}},
        {MailCopyMode::BlindCopy, QString(), {"--attach", pdf, "a@example.de", "b@example.de"}},
        {MailCopyMode::OnlyCopy, copy, {"--attach", pdf, copy}},
        {MailCopyMode::OnlyCopy, QString(), {"--attach", pdf, "a@example.de", "b@example.de"}},
    };
    for (const auto &c : cases) {
        ws.launches.clear();
        EmailRequest r = request();
        r.recipientName = QStringLiteral("Meier (Einkauf)");
        // Split at the comma into one argument per recipient, with the display name "Bernd"
        // dropped. The recipientName above doesn't reach the arguments either.
        r.recipients = QStringLiteral("a@example.de, Bernd <b@example.de>");
        r.attachments = {pdf};
        r.copyMode = c.mode;
        r.copyAddress = c.copyAddress;
        ASSERT_TRUE(orv::composeEmail(r));
        ASSERT_EQ(ws.launches.size(), 1);
        EXPECT_EQ(ws.launches[0],
                  QStringList({"xdg-email", "--utf8", "--subject", "Rechnung", "--body", "Guten Tag"}) + c.tail)
            << int(c.mode);
    }
    EXPECT_TRUE(messages.isEmpty());

    // A NUL or line break in a name doesn't cut or split the subject.
    ws.launches.clear();
    EmailRequest named = request();
    named.subject = QStringLiteral("Rechnung an Nu") + QChar(0) + QStringLiteral("ll\nGmbH");
    // The two fields are treated differently: in the subject both NUL and line break turn into a
    // blank, while in the body the NUL is dropped and the line break stays.
    named.body = QStringLiteral("Guten") + QChar(0) + QStringLiteral(" Tag\nZeile 2");
    ASSERT_TRUE(orv::composeEmail(named));
    ASSERT_EQ(ws.launches.size(), 1);
    EXPECT_EQ(ws.launches[0].mid(0, 6), QStringList({"xdg-email", "--utf8", "--subject", "Rechnung an Nu ll GmbH",
                                                     "--body", "Guten Tag\nZeile 2"}));

    EmailRequest r = request();
    // xdg-email only opens a window, so the wish to send at once can't be met; the mail still
    // opens, and a message tells the user to send it there.
    r.sendAtOnce = true;
    ASSERT_TRUE(orv::composeEmail(r));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("muss dort gesendet werden")));
}

TEST(ScriptHandlers, EveryCallEndsInItsErrorAndTheProtocol)
{
    test::ProtocolCapture capture;
    EXPECT_EQ(setVolume(5), kScriptUnavailable);
    EXPECT_EQ(runScriptHandler(QStringLiteral("/x/Bank.scpt"), QString(), QStringLiteral("zahlen"), {}),
              kScriptUnavailable);
    const QStringList errors = capture.entries(ProtocolKind::Error);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Script Error -1753: Skript „SetVolume“")));
    EXPECT_TRUE(errors[1].contains(QStringLiteral("„/x/Bank.scpt“ (Handler „zahlen“)")));
    // Number 0 means no error: it is returned as it is and adds no protocol entry, so the count
    // below stays at 2.
    EXPECT_EQ(scriptErrorNumber(0, QString()), 0);
    EXPECT_EQ(capture.entries(ProtocolKind::Error).size(), 2);
}
