/*
 * Makes a new firm's print formats and its letterhead when the demo data is built. The two
 * addDefault functions put formats made from RTF files into a store's root dictionary, so they
 * must run before that store is saved; copyListFormats and writeLetterhead write straight to disk.
 * A list that already holds a format is left alone, so formats brought by the JSON source win.
 * Functions that read or copy formats name the file that failed in *error.
 */
#include "demo/DemoFormats.h"

#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/record/RecordKeys.h"
#include "output/rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace orv {

namespace {

// The parts of each document kind's text, in kind order (quote to the
// kinds 13 and 14).
const QStringList &partsOfKind(int kind)
{
    // Invoices, their reminders and credit notes print the invoice number
    // their e-invoice, payment reference and booking carry; the other
    // kinds the document number.
    static const QStringList document{"Anschrift", "Belegkopf", "Posten", "Schluss"};
    static const QStringList invoice{"Anschrift", "Rechnungskopf", "Posten", "Schluss"};
    static const QStringList creditNote{"Anschrift", "Gutschriftkopf", "Posten", "Schluss"};
    static const QStringList delivery{"Anschrift", "Belegkopf", "Lieferposten", "Schluss"};
    static const QStringList reminder{"Anschrift", "Rechnungskopf", "Mahntext", "Posten", "Schluss"};
    static const QStringList letter{"Anschrift", "Briefkopf", "Schluss"};
    // Kinds without a case, such as 0 or 8, get the plain document parts. Kind 5 gets the
    // invoice's parts with "Mahntext" between head and lines.
    switch (kind) {
    case 3: return delivery;
    case 4:
    case 11: return invoice;
    case 5:
    case 6:
    case 7: return reminder;
    case 9: return creditNote;
    case 10: return letter;
    default: return document;
    }
}

bool readPart(const QString &folder, const QString &name, AttrString *text, QString *error)
{
    QFile f(folder + QStringLiteral("/Belege/") + name + QStringLiteral(".rtf"));
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.fileName();
        return false;
    }
    *text = readRtf(f.readAll());
    return true;
}

} // namespace

bool addDefaultDocumentFormat(const Dict &fakturRoot, const QString &formatsFolder, QString *error)
{
    const Array formats = dicArray(fakturRoot, QStringLiteral("FormularFormatArray"));
    if (formats.count() > 0)
        return true;
    const Dict format = Dict::make();
    setDicLong(format, reckey::kLink, 1);
    setDicStr(format, QStringLiteral("Name"), QStringLiteral("Standard"));
    const Array kinds = dicArray(format, QStringLiteral("ArtArray"));
    // An entry's position in "ArtArray" is its kind: the array starts empty and gets one entry per
    // pass, so kind 3 lands at index 3. Skipping a kind would shift the ones after it.
    for (int kind = 0; kind < 14; ++kind) {
        AttrString text;
        for (const QString &part : partsOfKind(kind)) {
            AttrString piece;
            if (!readPart(formatsFolder, part, &piece, error))
                return false;
            attrAppend(text, piece);
        }
        const Dict entry = Dict::make();
        entry.insert(QStringLiteral("Text"), Value(text));
        kinds.append(Value(entry));
    }
    // Appended last, so that a part that cannot be read leaves no half-made format in the list.
    formats.append(Value(format));
    return true;
}

// Called once per data file: only rows naming that file are used, and a file without rows succeeds
// with nothing added. When a later row's RTF is missing, formats of earlier rows are already in
// the list; the demo writer then ends before saving.
bool addDefaultListFormats(const Dict &root, const QString &dataFileName, const QString &formatsFolder,
                           QString *error)
{
    struct ListFormat {
        const char *dataFile;
        const char *file;
        const char *name;
        bool labels;
    };
    static const ListFormat kFormats[] = {
        {"Personen", "Personen Adressliste", "Adressliste", false},
        {"Personen", "Personen Etiketten", "Etiketten 3 × 8", true},
        {"Artikel", "Artikel Preisliste", "Preisliste", false},
        {"Fakturierung", "Belegliste", "Belegliste", false},
        {"Buchungen", "Buchungen Journal", "Journal", false},
    };
    const Array formats = dicArray(dicDic(root, QStringLiteral("FormateDic")), QStringLiteral("Formate"));
    if (formats.count() > 0)
        return true;
    for (const ListFormat &f : kFormats) {
        if (dataFileName != QLatin1String(f.dataFile))
            continue;
        QFile file(formatsFolder + QStringLiteral("/Listen/") + QString::fromUtf8(f.file) + QStringLiteral(".rtf"));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = file.fileName();
            return false;
        }
        const Dict format = Dict::make();
        // The count is taken before the append: the first format gets 1, the second, such as the
        // labels of "Personen", gets 2.
        setDicLong(format, reckey::kLink, formats.count() + 1);
        setDicLong(format, QStringLiteral("Pos"), formats.count() + 1);
        setDicStr(format, QStringLiteral("Name"), QString::fromUtf8(f.name));
        format.insert(QStringLiteral("Text"), Value(readRtf(file.readAll())));
        setDicBool(format, QStringLiteral("3inReihe"), f.labels);
        formats.append(Value(format));
    }
    return true;
}

bool copyListFormats(const QString &formatsFolder, const QString &outFolder, QString *error)
{
    for (const char *group : {"Konten", "Gewinn", "Pexo"}) {
        const QString from = formatsFolder + u'/' + QLatin1String(group);
        // outFolder has to end in a slash, as nothing is put between it and "Formate/".
        const QString to = outFolder + QStringLiteral("Formate/") + QLatin1String(group);
        QDir().mkpath(to);
        for (const QString &name : QDir(from).entryList({QStringLiteral("*.Form")}, QDir::Files)) {
            // QFile::copy refuses to overwrite, so a file from an earlier build is removed first.
            QFile::remove(to + u'/' + name);
            if (!QFile::copy(from + u'/' + name, to + u'/' + name)) {
                *error = from + u'/' + name;
                return false;
            }
        }
    }
    return true;
}

bool writeLetterhead(const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, which the coordinates below rely on. An A4 page
    // is then about 595 × 842, and the lower band ends at 828 + 14 = 842.
    pdf.setResolution(72);
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(QStringLiteral("Briefbogen"));
    QPainter p(&pdf);
    // The painter stays inactive when the PDF cannot be opened for writing.
    if (!p.isActive())
        return false;
    // A4 in points; the band stays above the address field (45 mm).
    const QColor band(0x2f, 0x5d, 0x8a);
    p.fillRect(QRectF(0, 0, 595, 14), band);
    p.setPen(QPen(band, 0.8));
    p.drawLine(QPointF(45, 110), QPointF(550, 110));
    p.setPen(band);
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(45, 40, 505, 40), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Ihr Firmenlogo"));
    p.fillRect(QRectF(0, 828, 595, 14), band);
    return p.end();
}

} // namespace orv
