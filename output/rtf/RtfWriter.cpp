// The RTF writer: code page 1252, fonts by name, a colour table, one
// "\plain" group of character words wherever the attributes change and
// "\pard" wherever a paragraph's properties change.
#include "core/record/Accessors.h"
#include "core/record/AttrText.h"
#include "core/text/TextEncoding.h"
#include "output/rtf/Rtf.h"

#include <QHash>
#include <QList>
#include <cmath>

namespace orv {

namespace {

// Decimal digits with an optional minus sign, the form in which RTF control words take their
// parameter.
QByteArray number(qint64 n) { return QByteArray::number(n); }

// Two lower-case hex digits, padded because RTF reads exactly two after \': 0xE4 gives \'e4 and
// 0x0A gives \'0a.
QByteArray hexEscape(uchar b) { return "\\'" + QByteArray::number(b, 16).rightJustified(2, '0'); }

// A font name in the font table: RTF's own characters escaped.
QByteArray fontName(const QString &name)
{
    QByteArray out;
    for (char c : encodeText(name, TextEncoding::Windows1252)) {
        const uchar b = uchar(c);
        // The semicolon is escaped too, because run() ends each font entry with one and a bare one
        // in the name would cut the entry short.
        if (b < 0x20 || b >= 0x7F || c == '{' || c == '}' || c == '\\' || c == ';')
            out += hexEscape(b);
        else
            out += c;
    }
    return out;
}

// Scales the channels to 0–255 and joins them with commas: 1, 0.5, 0 gives "255,128,0". Colours
// that round to the same key share one table entry, and run() splits the key at the commas again.
QByteArray colorKey(const Color &c)
{
    return number(qRound(c.r * 255)) + ',' + number(qRound(c.g * 255)) + ',' + number(qRound(c.b * 255));
}

class Writer {
public:
    explicit Writer(const AttrString &text) : t_(normalizedAttrString(text)) {}

    QByteArray run()
    {
        // Must come first: the header needs both tables complete, and characterWords() looks up
        // its font and colour numbers in them.
        collectTables();
        out_ = "{\\rtf1\\ansi\\ansicpg1252\\uc1\n{\\fonttbl";
        for (qsizetype i = 0; i < fonts_.size(); ++i)
            out_ += "\\f" + number(i) + "\\fnil\\fcharset0 " + fontName(fonts_.at(i)) + ';';
        // The semicolon right after \colortbl makes an empty entry 0, the reader's automatic
        // colour, so the first collected colour is \cf1.
        out_ += "}\n{\\colortbl;";
        for (const QByteArray &c : colorKeys_) {
            const QList<QByteArray> parts = c.split(',');
            out_ += "\\red" + parts.at(0) + "\\green" + parts.at(1) + "\\blue" + parts.at(2) + ';';
        }
        out_ += "}\n";
        for (const AttrRun &run : t_.runs)
            writeRun(run);
        out_ += "}\n";
        return out_;
    }

private:
    AttrString t_;
    QStringList fonts_;
    QHash<QString, qsizetype> fontIndex_;
    QList<QByteArray> colorKeys_;
    QHash<QByteArray, qsizetype> colorIndex_; // 1 for the first colour
    QByteArray out_;
    // characterWords() starts with "\plain", so its result never equals this value and the first
    // character always gets its words. paraWords_ starts empty instead: a first paragraph without
    // properties needs no \pard.
    QByteArray charWords_ = "\x01"; // nothing written yet
    QByteArray paraWords_;
    bool atParagraphStart_ = true;

    // collectTables() and characterWords() both use this test, so a colour that is looked up has
    // been collected before. A symbolic colour gets no \cf and stays with the reader's default.
    static bool hasColor(const Dict &a)
    {
        return a.contains(attrkey::color) && !dicColor(a, attrkey::color).isSymbolic();
    }

    void collectTables()
    {
        for (const AttrRun &run : t_.runs) {
            const QString font = dicString(run.attributes, attrkey::font);
            if (!font.isEmpty() && !fontIndex_.contains(font)) {
                // Inserted before the append, so the size is the index the font is about to get: 0
                // for the first.
                fontIndex_.insert(font, fonts_.size());
                fonts_.append(font);
            }
            if (hasColor(run.attributes)) {
                const QByteArray key = colorKey(dicColor(run.attributes, attrkey::color));
                if (!colorIndex_.contains(key)) {
                    colorKeys_.append(key);
                    // Here the append comes first, so the size is already the one-based number
                    // that \cf needs.
                    colorIndex_.insert(key, colorKeys_.size());
                }
            }
        }
    }

    // Builds the full state of a run, not the difference from the one before. \plain resets the
    // character formatting, so nothing has to be switched off, and writeRun() can detect a change
    // by comparing strings.
    QByteArray characterWords(const Dict &a) const
    {
        QByteArray w = "\\plain";
        const QString font = dicString(a, attrkey::font);
        if (!font.isEmpty())
            w += "\\f" + number(fontIndex_.value(font));
        // \fs counts half points: size 12.5 becomes \fs25.
        if (a.contains(attrkey::size))
            w += "\\fs" + number(qRound(dicDouble(a, attrkey::size) * 2));
        if (dicBool(a, attrkey::bold))
            w += "\\b";
        if (dicBool(a, attrkey::italic))
            w += "\\i";
        if (dicBool(a, attrkey::underline))
            w += "\\ul";
        if (dicBool(a, attrkey::strike))
            w += "\\strike";
        if (hasColor(a))
            w += "\\cf" + number(colorIndex_.value(colorKey(dicColor(a, attrkey::color))));
        const qint64 sup = dicLong(a, attrkey::superscript);
        if (sup > 0)
            w += "\\super";
        else if (sup < 0)
            w += "\\sub";
        const double base = dicDouble(a, attrkey::baseline);
        if (base > 0)
            w += "\\up" + number(qRound(base * 2));
        else if (base < 0)
            w += "\\dn" + number(qRound(-base * 2));
        return w;
    }

    static QByteArray paragraphWords(const Dict &a)
    {
        // Stored paragraph words replace the tabs and alignment below altogether; the two are not
        // merged.
        const QString raw = dicString(a, attrkey::paragraphRtf);
        if (!raw.isEmpty())
            return raw.toLatin1();
        QByteArray w;
        // Tab positions go from points to twips, 20 to the point: 72 becomes \tx1440.
        for (const Value &tab : a.value(attrkey::tabs).toArray().items())
            w += "\\tx" + number(qRound(tab.toDouble() * 20));
        // Other values, 0 among them, write no word, because \pard already resets the paragraph to
        // left alignment.
        switch (dicLong(a, attrkey::alignment)) {
        case 1: w += "\\qr"; break;
        case 2: w += "\\qc"; break;
        case 3: w += "\\qj"; break;
        default: break;
        }
        return w;
    }

    void writeRun(const AttrRun &run)
    {
        const QByteArray chars = characterWords(run.attributes);
        const QByteArray para = paragraphWords(run.attributes);
        const QString text = t_.text.mid(run.start, run.length);
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Tested for each character, since a run can hold several paragraphs. Paragraph words
            // are written only at a paragraph's start, so the run with its first character
            // decides; a run that begins in mid-paragraph brings its own words in after the next
            // line break.
            if (atParagraphStart_ && para != paraWords_) {
                out_ += "\\pard" + para + ' ';
                paraWords_ = para;
            }
            if (chars != charWords_) {
                out_ += chars + ' ';
                charWords_ = chars;
            }
            // Cleared before writeChar(), which sets it again for a line break.
            atParagraphStart_ = false;
            writeChar(text.at(i), run.attributes);
        }
    }

    void writePicture(const Dict &a)
    {
        const QByteArray bytes = a.value(attrkey::attachment).toData();
        out_ += "{\\pict";
        // Any type other than "jpeg" is declared as PNG.
        out_ += dicString(a, attrkey::attachmentType) == QLatin1String("jpeg") ? "\\jpegblip" : "\\pngblip";
        // The goal sizes are in twips: a width of 100 gives \picwgoal2000.
        if (a.contains(attrkey::attachmentWidth))
            out_ += "\\picwgoal" + number(qRound(dicDouble(a, attrkey::attachmentWidth) * 20));
        if (a.contains(attrkey::attachmentHeight))
            out_ += "\\pichgoal" + number(qRound(dicDouble(a, attrkey::attachmentHeight) * 20));
        const QByteArray hex = bytes.toHex();
        // Splits the hex into lines of 128 digits, 64 bytes each; readers skip the line breaks
        // within picture data.
        for (qsizetype i = 0; i < hex.size(); i += 128)
            out_ += '\n' + hex.mid(i, 128);
        out_ += "}";
    }

    void writeChar(QChar c, const Dict &a)
    {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\': out_ += "\\\\"; return;
        case u'{': out_ += "\\{"; return;
        case u'}': out_ += "\\}"; return;
        case u'\n':
            out_ += "\\par\n";
            atParagraphStart_ = true;
            return;
        case 0x2028: out_ += "\\line "; return;
        case u'\f': out_ += "\\page "; return;
        case u'\t': out_ += "\\tab "; return;
        default: break;
        }
        // An attachment character without attachment data goes on to the plain character cases
        // below.
        if (u == kAttachmentChar.unicode() && a.contains(attrkey::attachment))
            return writePicture(a);
        if (u >= 0x20 && u < 0x7F) {
            out_ += char(u);
            return;
        }
        bool lossless = true;
        const QByteArray b = encodeText(QString(c), TextEncoding::Windows1252, &lossless);
        if (lossless && b.size() == 1 && uchar(b.at(0)) >= 0x80) {
            out_ += hexEscape(uchar(b.at(0)));
            return;
        }
        out_ += "\\u" + number(qint16(u)) + '?';
    }
};

} // namespace

// A Writer serves one call only: its tables, its output and the last words written all build up in
// members.
QByteArray writeRtf(const AttrString &text) { return Writer(text).run(); }

} // namespace orv
