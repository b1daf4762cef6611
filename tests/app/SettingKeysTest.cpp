// Every firm setting the program reads can be set: by a control of the
// settings window, by the program itself, or it stands in the table of the
// settings set elsewhere with where (or why not). The sources are read as
// they are, so a new reader of a setting without a way to set it fails here.

#include "controller/ClOrViPrefs.h"
#include "controller/PrefKeysElsewhere.h"
#include "controller/PrefTables.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace orv;

namespace {

struct Sources {
    QHash<QString, QString> reads; // key → the first file that reads it
    QSet<QString> written;         // keys a call of the program writes
    QString settingsWindow;        // the settings window's own sources
    QStringList wrappers;          // the sources' own readers of a setting by key
};

bool settingsWindowFile(const QString &path)
{
    const QString base = QFileInfo(path).fileName();
    return base.startsWith(QLatin1String("ClPrefPanel")) || base.startsWith(QLatin1String("ClOrViPrefs")) ||
           base.startsWith(QLatin1String("PrefControls")) || base.startsWith(QLatin1String("PrefTables")) ||
           (base.contains(QLatin1String("Pref")) && path.contains(QLatin1String("/ui/")));
}

// The program's sources (not its tests, benchmarks, fuzzers or build folders).
QStringList programSources()
{
    const QString root = QStringLiteral(ORV_SOURCE_DIR);
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
        const QString top = rel.section(u'/', 0, 0);
        if (rel.contains(u'/') &&
            (top == QLatin1String("tests") || top == QLatin1String("bench") || top == QLatin1String("fuzz") ||
             top.startsWith(u'.') || top.startsWith(QLatin1String("build"))))
            continue;
        files << rel;
    }
    return files;
}

// The functions of the sources that read a setting by the key they are
// given ("QString prefText(const QString &key) { return prefObject(key, …"):
// a call of one reads a setting as a call of the getters does.
QStringList readerWrappers(const QList<std::pair<QString, QString>> &files)
{
    static const QRegularExpression wrapper(QStringLiteral(
        R"re(\b([a-z][A-Za-z0-9_]*)\s*\(\s*const\s+(?:QString\s*&|char\s*\*)\s*([a-z][A-Za-z0-9_]*)[^)]*\)\s*(?:const\s*)?)re"
        R"re(\{\s*return\s[^;]*?\bpref(?:Bool|Long|LongLong|Double|Object|Has)\s*\(\s*(?:QString::fromLatin1\(\s*)?\2\b)re"));
    QStringList names;
    for (const auto &[rel, text] : files)
        for (const auto &m : wrapper.globalMatch(text))
            if (!names.contains(m.captured(1)))
                names << m.captured(1);
    return names;
}

// Reads and writes of settings named by a text or by a constant of the file.
Sources scanSources()
{
    const QString root = QStringLiteral(ORV_SOURCE_DIR) + u'/';
    QList<std::pair<QString, QString>> files;
    for (const QString &rel : programSources()) {
        QFile file(root + rel);
        if (file.open(QIODevice::ReadOnly))
            files.append({rel, QString::fromUtf8(file.readAll())});
    }
    Sources s;
    s.wrappers = readerWrappers(files);

    static const QString key = QStringLiteral(R"re((?:QStringLiteral\(\s*)?"([A-Za-z][A-Za-z0-9_]*)")re");
    static const QString constant = QStringLiteral(R"re((k[A-Za-z0-9_]+)\b)re");
    const QString reader =
        QStringLiteral(R"re(\b(?:pref(?:Bool|Long|LongLong|Double|Object|ObjectOrDefault|Array|Dic|IndexSet|Has))re") +
        (s.wrappers.isEmpty() ? QString() : u'|' + s.wrappers.join(u'|')) + QStringLiteral(R"re()\s*\(\s*)re");
    static const QString writer = QStringLiteral(R"re(\b(?:setPref[A-Za-z]*|togglePrefBool)\s*\(\s*)re");
    static const QRegularExpression constants(
        QStringLiteral(R"re(QString\s+(k[A-Za-z0-9_]+)\s*=\s*QStringLiteral\(\s*"([A-Za-z][A-Za-z0-9_]*)")re"));
    // Also those of a plain text: "constexpr char kStreet[] = "OwnerStreet", kTown[] = …".
    static const QRegularExpression charConstants(
        QStringLiteral(R"re(\b(k[A-Za-z0-9_]+)\[\]\s*=\s*"([A-Za-z][A-Za-z0-9_]*)")re"));
    const QRegularExpression readByText(reader + key), readByConstant(reader + constant);
    static const QRegularExpression writeByText(writer + key), writeByConstant(writer + constant);
    static const QRegularExpression dictRead(QStringLiteral(R"re(\bdic[A-Za-z]*\(\s*prefs\s*,\s*)re") + key);
    static const QRegularExpression dictWrite(QStringLiteral(R"re(\bsetDic[A-Za-z]*\(\s*prefs\s*,\s*)re") + key);

    for (const auto &[rel, text] : files) {
        QHash<QString, QString> named;
        for (const auto &m : constants.globalMatch(text))
            named.insert(m.captured(1), m.captured(2));
        for (const auto &m : charConstants.globalMatch(text))
            named.insert(m.captured(1), m.captured(2));
        const auto read = [&](const QString &k) {
            if (!s.reads.contains(k))
                s.reads.insert(k, rel);
        };
        for (const auto &m : readByText.globalMatch(text))
            read(m.captured(1));
        for (const auto &m : dictRead.globalMatch(text))
            read(m.captured(1));
        for (const auto &m : readByConstant.globalMatch(text))
            if (named.contains(m.captured(1)))
                read(named.value(m.captured(1)));
        for (const auto &m : writeByText.globalMatch(text))
            s.written.insert(m.captured(1));
        for (const auto &m : dictWrite.globalMatch(text))
            s.written.insert(m.captured(1));
        for (const auto &m : writeByConstant.globalMatch(text))
            if (named.contains(m.captured(1)))
                s.written.insert(named.value(m.captured(1)));
        if (settingsWindowFile(rel))
            s.settingsWindow += text;
    }
    return s;
}

QSet<QString> settingsWindowKeys()
{
    QSet<QString> keys;
    for (const PrefControl &c : ClPrefPanel::generalControls())
        keys.insert(QString::fromLatin1(c.key));
    for (const PrefControl &c : ClOrViPrefs::firmControls())
        keys.insert(QString::fromLatin1(c.key));
    for (const PrefTable &t : prefTables())
        keys.insert(QString::fromLatin1(t.key));
    return keys;
}

} // namespace

TEST(SettingKeysTest, EverySettingTheProgramReadsCanBeSet)
{
    const Sources s = scanSources();
    // The scan finds the readers at all: settings read by text and by a constant.
    ASSERT_TRUE(s.reads.contains(QStringLiteral("StartArtklNr")));
    ASSERT_TRUE(s.reads.contains(QStringLiteral("ScannerIsbn")));
    // And through the sources' own readers: settings read only that way.
    for (const char *wrapper : {"prefText", "prefTextOf", "prefNumber"})
        EXPECT_TRUE(s.wrappers.contains(QLatin1String(wrapper))) << wrapper << " is not followed";
    for (const char *onlyThere : {"QRCodeBIC", "BAGTelefon"})
        EXPECT_TRUE(s.reads.contains(QLatin1String(onlyThere))) << onlyThere;
    ASSERT_GT(s.reads.size(), 100);

    const QSet<QString> window = settingsWindowKeys();
    QSet<QString> elsewhere;
    for (const PrefKeyElsewhere &e : prefKeysElsewhere())
        elsewhere.insert(QString::fromLatin1(e.key));
    for (auto it = s.reads.constBegin(); it != s.reads.constEnd(); ++it) {
        const QString &k = it.key();
        const bool set = window.contains(k) || s.settingsWindow.contains(u'"' + k + u'"') || s.written.contains(k) ||
                         elsewhere.contains(k);
        EXPECT_TRUE(set) << qPrintable(k) << " (read in " << qPrintable(it.value())
                         << ") has no control in the settings window and nothing writes it";
    }
}

// An entry of the table of settings set elsewhere names a setting that is
// read, and one the settings window does not set as well.
TEST(SettingKeysTest, TheTableOfSettingsSetElsewhereHoldsNoStaleEntry)
{
    const Sources s = scanSources();
    const QSet<QString> window = settingsWindowKeys();
    for (const PrefKeyElsewhere &e : prefKeysElsewhere()) {
        const QString k = QString::fromLatin1(e.key);
        EXPECT_TRUE(s.reads.contains(k)) << e.key << " is read nowhere";
        EXPECT_FALSE(window.contains(k)) << e.key << " has a control in the settings window";
        EXPECT_GT(qstrlen(e.setBy), 0u) << e.key;
    }
}
