/*
 * Runs poppler's command line tools on a PDF and turns their printed text into values a test can
 * compare. The public functions share run(), which gives an empty text on failure; the parsers
 * then find nothing and answer with -1, an empty text or an empty list. Pages are counted from 0
 * in the words, while pdfPageCount() gives a number of pages.
 */
#include "tests/output/draw/PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace orv::test {

namespace {

// A program that cannot be started and one that takes over 30 seconds both give an empty text. The
// exit code is not looked at.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString unescaped(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    // The ampersand comes last: done first, "&amp;lt;" would become "&lt;" and then wrongly "<".
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace

int pdfPageCount(const QString &path)
{
    const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    const auto match = pages.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfPageSize(const QString &path)
{
    const QRegularExpression size(QStringLiteral("^Page size:\\s+([\\d.]+ x [\\d.]+)"),
                                  QRegularExpression::MultilineOption);
    return size.match(run(QStringLiteral("pdfinfo"), {path})).captured(1);
}

QList<PdfFont> pdfFonts(const QString &path)
{
    // name, type (one or two words), encoding, emb, sub, uni, object, id
    QList<PdfFont> fonts;
    const QStringList lines = run(QStringLiteral("pdffonts"), {path}).split(QLatin1Char('\n'));
    // The first two lines are the column heads and a row of dashes.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 7)
            continue;
        PdfFont font;
        font.name = f.first();
        // Counted from the end, as the type may have several words. With 9 fields, emb is f[4] and
        // the type is the 2 words from f[1].
        font.embedded = f[f.size() - 5] == QLatin1String("yes");
        font.type = f.mid(1, f.size() - 7).join(QLatin1Char(' '));
        fonts.append(font);
    }
    return fonts;
}

QList<PdfWord> pdfWords(const QString &path)
{
    QList<PdfWord> words;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                                 "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // Starts at -1 because a page tag comes before its words and raises the number to 0.
    int page = -1;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        words.append({page, unescaped(m.captured(5)), m.captured(1).toDouble(), m.captured(2).toDouble(),
                      m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

PdfWord pdfWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words)
        if (w.text == text)
            return w;
    // Page -1 tells a word that was not found from one on the first page.
    return PdfWord{-1, {}, 0, 0, 0, 0};
}

QString pdfLayoutText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
}

} // namespace orv::test
