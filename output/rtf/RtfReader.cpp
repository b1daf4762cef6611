// The RTF reader: one pass over the bytes with an explicit stack of group
// states (no recursion, bounded depth), so hostile input can neither crash
// it nor make it recurse without end.
#include "core/record/AttrText.h"
#include "core/text/TextEncoding.h"
#include "output/rtf/Rtf.h"

#include <QList>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace orv {

namespace {

constexpr int kMaxDepth = 200;       // deeper groups are read as part of their parent
constexpr int kMaxSizeHalfPt = 2000; // "\fsN" is clamped to 1000 pt
constexpr int kMaxUnicodeSkip = 16;

// Where the characters of a group go. Nested groups inherit the value, so everything below a
// skipped group is skipped with it.
enum class Dest { Text, FontTable, ColorTable, Pict, Skip };

// Qt compares two empty lists through memcmp with null pointers.
bool sameTabs(const QList<int> &a, const QList<int> &b) { return a.size() == b.size() && (a.isEmpty() || a == b); }

// The settings of one open group. openGroup copies the parent's entry and closeGroup drops the
// copy, so a change made inside a group ends with it.
struct State {
    Dest dest = Dest::Text;
    // character properties
    int font = -1;
    int sizeHalf = 0; // 0: not given
    bool bold = false, italic = false, underline = false, strike = false;
    // Index into colors_; attributesOf sets no colour for 0.
    int color = 0;
    int superSub = 0; // 1 super, -1 sub
    // In half points, positive for raised and negative for lowered text.
    int baselineHalf = 0;
    int uc = 1;
    // paragraph properties
    int align = 0;
    QList<int> tabsTwips;
    QString paraRaw;
    bool paraExtra = false; // paraRaw holds more than alignment and tabs

    // dest and uc are left out because they do not change how a character looks. A property newly
    // read by attributesOf has to be compared here too, or text that differs in it would be merged
    // into one run.
    bool sameRun(const State &o) const
    {
        return font == o.font && sizeHalf == o.sizeHalf && bold == o.bold && italic == o.italic &&
               underline == o.underline && strike == o.strike && color == o.color && superSub == o.superSub &&
               baselineHalf == o.baselineHalf && align == o.align && sameTabs(tabsTwips, o.tabsTwips) &&
               paraRaw == o.paraRaw && paraExtra == o.paraExtra;
    }
};

struct Picture {
    QString type;
    QByteArray bytes;
    int widthGoal = 0, heightGoal = 0; // twips
    int width = 0, height = 0;
    // The first half of a hex pair whose second half has not come yet, -1 for none. It is kept
    // between calls, so line breaks inside a pair do not matter.
    int pendingNibble = -1;
};

struct ColorEntry {
    // Stays true until a colour component is read; attributesOf then leaves the colour out.
    bool automatic = true;
    int r = 0, g = 0, b = 0;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Gives -1 for anything but a hex digit, which byteChar uses to pass over separators in picture
// data.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

TextEncoding encodingOfCodePage(int cp)
{
    switch (cp) {
    case 10000: return TextEncoding::MacRoman;
    case 850: return TextEncoding::Cp850;
    case 28591: return TextEncoding::Latin1;
    case 65001: return TextEncoding::Utf8;
    // A code page not listed is read as 1252, which is also the value enc_ starts with.
    default: return TextEncoding::Windows1252;
    }
}

// Paragraph words kept as read, so that a written format keeps its indents
// and spacing although the program itself only uses alignment and tabs.
const QSet<QByteArray> &paragraphWords()
{
    static const QSet<QByteArray> words{"li",
                                        "ri",
                                        "fi",
                                        "sb",
                                        "sa",
                                        "sl",
                                        "slmult",
                                        "qc",
                                        "ql",
                                        "qr",
                                        "qj",
                                        "tx",
                                        "tqr",
                                        "tqc",
                                        "tqdec",
                                        "tldot",
                                        "tlhyph",
                                        "tlul",
                                        "tlth",
                                        "tleq",
                                        "tb",
                                        "keep",
                                        "keepn",
                                        "widctlpar",
                                        "nowidctlpar",
                                        "hyphpar",
                                        "pardirnatural",
                                        "partightenfactor",
                                        "cufi",
                                        "culi",
                                        "curi",
                                        "lin",
                                        "rin",
                                        "sbauto",
                                        "saauto",
                                        "nooverflow",
                                        "faauto",
                                        "qd",
                                        "ltrpar",
                                        "rtlpar"};
    return words;
}

// Destinations whose content is never text.
const QSet<QByteArray> &skippedDestinations()
{
    // Skipping "nonshppict" keeps a picture stored in two forms from appearing twice, and skipping
    // "fldinst" leaves the result of a field ("fldrslt") as its visible text.
    static const QSet<QByteArray> words{"info",
                                        "stylesheet",
                                        "header",
                                        "headerl",
                                        "headerr",
                                        "headerf",
                                        "footer",
                                        "footerl",
                                        "footerr",
                                        "footerf",
                                        "footnote",
                                        "listtable",
                                        "listoverridetable",
                                        "revtbl",
                                        "rsidtbl",
                                        "generator",
                                        "xmlnstbl",
                                        "filetbl",
                                        "object",
                                        "fldinst",
                                        "themedata",
                                        "colorschememapping",
                                        "latentstyles",
                                        "datastore",
                                        "nonshppict",
                                        "NeXTGraphic",
                                        "pgdsctbl",
                                        "comment",
                                        "falt",
                                        "panose",
                                        "pntext",
                                        "pntxta",
                                        "pntxtb",
                                        "listtext",
                                        "bkmkstart",
                                        "bkmkend",
                                        "annotation",
                                        "atnid",
                                        "atnauthor",
                                        "private",
                                        "userprops",
                                        "docvar",
                                        "expandedcolortbl",
                                        "fontemb",
                                        "fontfile"};
    return words;
}

// Control words change the state on top of the stack, while characters pass through byteChar into
// a table, the picture or, by emitChar, the text. Attributes are built when a run begins, so the
// font and colour tables have to come before the text that uses them. The members are not reset,
// so one reader serves one run().
class Reader {
public:
    explicit Reader(const QByteArray &data) : d_(data) {}

    AttrString run()
    {
        // A base state below the document's own group. The document's last brace leaves it in
        // place; a surplus closing brace removes it and ends the reading.
        stack_.append(State());
        while (i_ < d_.size() && !stack_.isEmpty()) {
            const char c = d_.at(i_);
            if (c == '{') {
                ++i_;
                skip_ = 0;
                openGroup();
            } else if (c == '}') {
                ++i_;
                skip_ = 0;
                closeGroup();
            } else if (c == '\\') {
                ++i_;
                controlWord();
            } else if (c == '\r' || c == '\n') {
                // Line breaks in the file are mere layout: they are not text and do not count as
                // fallback characters.
                ++i_;
            } else {
                ++i_;
                if (skip_ > 0) {
                    --skip_;
                    continue;
                }
                byteChar(uchar(c));
            }
        }
        // closeGroup first works off the ignored groups and then the stack, so the loop ends.
        // Closing, instead of just dropping the states, also finishes a font or picture that was
        // still open.
        while (!stack_.isEmpty()) // a truncated document keeps what it had
            closeGroup();
        return out_;
    }

private:
    // A reference, not a copy: the data must outlive the reader.
    const QByteArray &d_;
    qsizetype i_ = 0;
    QList<State> stack_;
    int ignoredDepth_ = 0; // groups beyond kMaxDepth
    // Set by "\*" and used up by the next control word that is handled.
    bool starNext_ = false;
    int skip_ = 0;
    TextEncoding enc_ = TextEncoding::Windows1252;
    int defaultFont_ = -1;
    QMap<int, QString> fonts_;
    // The table index of the entry being read, -1 between entries.
    int fontBeingRead_ = -1;
    QByteArray fontName_;
    QList<ColorEntry> colors_;
    ColorEntry colorBeingRead_;
    bool colorHasValue_ = false;
    Picture pict_;
    AttrString out_;
    // The state the last run was made from; it counts only while haveRun_ is set.
    State lastRunState_;
    bool haveRun_ = false;

    State &st() { return stack_.last(); }

    void openGroup()
    {
        // Such a group gets no state of its own, so its words act on the parent's. Counting it
        // keeps the closing braces paired with the right groups.
        if (stack_.size() >= kMaxDepth) {
            ++ignoredDepth_;
            return;
        }
        stack_.append(stack_.last());
        starNext_ = false;
    }

    void closeGroup()
    {
        if (ignoredDepth_ > 0) {
            --ignoredDepth_;
            return;
        }
        // Taken off before the picture is finished, so that the picture gets the attributes of the
        // surrounding group.
        const State closing = stack_.takeLast();
        const Dest parent = stack_.isEmpty() ? Dest::Text : stack_.last().dest;
        // Also stores a font whose name was not ended by a semicolon.
        if (closing.dest == Dest::FontTable)
            finishFont();
        // A group nested in a picture inherits its destination, so only the outermost one finishes
        // the picture.
        if (closing.dest == Dest::Pict && parent != Dest::Pict && !stack_.isEmpty())
            finishPicture();
    }

    // Reads a control word or symbol after the backslash.
    void controlWord()
    {
        if (i_ >= d_.size())
            return;
        const char c = d_.at(i_);
        if (!isLetter(c)) {
            ++i_;
            controlSymbol(c);
            return;
        }
        const qsizetype start = i_;
        while (i_ < d_.size() && isLetter(d_.at(i_)) && i_ - start < 32)
            ++i_;
        const QByteArray word = d_.mid(start, i_ - start);
        bool hasParam = false;
        bool negative = false;
        qint64 param = 0;
        // The minus belongs to the word only when a digit follows; otherwise it is left in place
        // and read as text.
        if (i_ < d_.size() && d_.at(i_) == '-' && i_ + 1 < d_.size() && isDigit(d_.at(i_ + 1))) {
            negative = true;
            ++i_;
        }
        int digits = 0;
        while (i_ < d_.size() && isDigit(d_.at(i_))) {
            // Ten digits fit easily into 64 bits. Further digits are passed over without being
            // added, so the number cannot overflow.
            if (digits < 10)
                param = param * 10 + (d_.at(i_) - '0');
            ++digits;
            ++i_;
            hasParam = true;
        }
        // One blank ends the control word and is not text; a second blank is.
        if (i_ < d_.size() && d_.at(i_) == ' ')
            ++i_;
        // The range is symmetric so that the value can be negated as an int, which -2147483648
        // could not.
        param = std::clamp<qint64>(negative ? -param : param, -2147483647, 2147483647);
        // "\bin" is not dropped as a fallback, because pictWord must still step over the raw bytes
        // behind it.
        if (skip_ > 0 && word != "bin") {
            --skip_;
            return;
        }
        handleWord(word, hasParam, int(param));
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            const int hi = i_ < d_.size() ? hexValue(d_.at(i_)) : -1;
            const int lo = i_ + 1 < d_.size() ? hexValue(d_.at(i_ + 1)) : -1;
            // The reading position stays behind the apostrophe, so the characters of a broken
            // escape are read as ordinary ones. A sound one such as "\'e4" gives 14 * 16 + 4 =
            // 228.
            if (hi < 0 || lo < 0)
                return; // a broken escape is dropped
            i_ += 2;
            if (skip_ > 0) {
                --skip_;
                return;
            }
            byteChar(uchar(hi * 16 + lo));
            return;
        }
        case '*': starNext_ = true; return;
        case '\r':
        case '\n': emitChar(QChar(u'\n')); return;
        default: break;
        }
        // "\*" and an escaped line break have returned before this point, so they do not count as
        // fallback characters.
        if (skip_ > 0) {
            --skip_;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}': byteChar(uchar(c)); break;
        case '~': emitChar(QChar(0x00A0)); break;
        case '_': emitChar(QChar(0x2011)); break;
        default: break; // "\-", "\|", "\:" and unknown symbols
        }
    }

    void startDestination(Dest dest)
    {
        st().dest = dest;
        // Starts afresh, so that nothing of an earlier picture, finished or dropped, gets into
        // this one.
        if (dest == Dest::Pict)
            pict_ = Picture();
    }

    void handleWord(const QByteArray &w, bool hasParam, int p)
    {
        // Taken and cleared before anything else, so that the star acts on this one word.
        const bool star = starNext_;
        starNext_ = false;
        State &s = st();
        // Inside a skipped group no word has any effect, not even one that would open a table or a
        // picture.
        if (s.dest == Dest::Skip)
            return;
        // destinations
        if (w == "fonttbl")
            return startDestination(Dest::FontTable);
        if (w == "colortbl") {
            colors_.clear();
            colorBeingRead_ = ColorEntry();
            colorHasValue_ = false;
            return startDestination(Dest::ColorTable);
        }
        if (w == "pict")
            return startDestination(Dest::Pict);
        // The group stays as it is, so the picture or field result inside is read. This test has
        // to precede the one for the star, since "\*\shppict" would otherwise be skipped.
        if (w == "shppict" || w == "fldrslt")
            return;
        // A star marks a destination that a reader may pass over if it does not know it. Inside a
        // picture this keeps the hex digits of a group such as "{\*\blipuid ...}" out of the image
        // bytes.
        if (star || skippedDestinations().contains(w))
            return startDestination(Dest::Skip);
        if (s.dest == Dest::FontTable)
            return fontWord(w, p);
        if (s.dest == Dest::ColorTable)
            return colorWord(w, p);
        if (s.dest == Dest::Pict)
            return pictWord(w, hasParam, p);
        textWord(w, hasParam, p);
    }

    void fontWord(const QByteArray &w, int p)
    {
        // A new index also closes the entry before it. Other words in the table, such as the font
        // family, are ignored.
        if (w == "f") {
            finishFont();
            fontBeingRead_ = p;
        }
    }

    void finishFont()
    {
        if (fontBeingRead_ >= 0) {
            QByteArray name = fontName_.trimmed();
            if (name.endsWith(';'))
                name.chop(1);
            // The name is decoded with the code page in force now, so "\ansicpg" has to come
            // before the font table.
            if (!name.isEmpty())
                fonts_.insert(fontBeingRead_, decodeText(name.trimmed(), enc_));
        }
        // Reset even if nothing was stored, so that characters collected without an index do not
        // run into the next name.
        fontBeingRead_ = -1;
        fontName_.clear();
    }

    void colorWord(const QByteArray &w, int p)
    {
        const int v = std::clamp(p, 0, 255);
        if (w == "red")
            colorBeingRead_.r = v;
        else if (w == "green")
            colorBeingRead_.g = v;
        else if (w == "blue")
            colorBeingRead_.b = v;
        else
            return;
        // One component is enough to make a colour; those not given stay 0, so "\red255;" is pure
        // red.
        colorBeingRead_.automatic = false;
        colorHasValue_ = true;
    }

    void pictWord(const QByteArray &w, bool hasParam, int p)
    {
        if (w == "pngblip")
            pict_.type = QStringLiteral("png");
        else if (w == "jpegblip")
            pict_.type = QStringLiteral("jpeg");
        else if (w == "picwgoal")
            pict_.widthGoal = p;
        else if (w == "pichgoal")
            pict_.heightGoal = p;
        else if (w == "picw")
            pict_.width = p;
        else if (w == "pich")
            pict_.height = p;
        else if (w == "bin" && hasParam && p > 0) {
            // Compared with the bytes left, not by adding p to the position, so a huge length
            // cannot overflow.
            if (p > d_.size() - i_) { // cut off: the picture is lost
                // Without a type, finishPicture drops the picture.
                pict_.type.clear();
                i_ = d_.size();
                return;
            }
            // Taken as a block, because braces and backslashes among these bytes are data and must
            // not reach the main loop.
            pict_.bytes += d_.mid(i_, p);
            i_ += p;
        }
    }

    void textWord(const QByteArray &w, bool hasParam, int p)
    {
        State &s = st();
        // "\b" and "\b1" switch on, "\b0" switches off.
        const bool on = !hasParam || p != 0;
        if (w == "par" || w == "sect" || w == "row")
            emitChar(QChar(u'\n'));
        else if (w == "line")
            emitChar(QChar(0x2028));
        else if (w == "page")
            emitChar(QChar(u'\f'));
        else if (w == "tab" || w == "cell")
            emitChar(QChar(u'\t'));
        else if (w == "u") {
            if (!hasParam)
                return; // "\u" without its number
            emitChar(QChar(char16_t(p < 0 ? p + 65536 : p)));
            skip_ = s.uc;
        } else if (w == "uc")
            s.uc = std::clamp(p, 0, kMaxUnicodeSkip);
        else if (w == "emdash")
            emitChar(QChar(0x2014));
        else if (w == "endash")
            emitChar(QChar(0x2013));
        else if (w == "bullet")
            emitChar(QChar(0x2022));
        else if (w == "lquote")
            emitChar(QChar(0x2018));
        else if (w == "rquote")
            emitChar(QChar(0x2019));
        else if (w == "ldblquote")
            emitChar(QChar(0x201C));
        else if (w == "rdblquote")
            emitChar(QChar(0x201D));
        else if (w == "emspace" || w == "enspace")
            emitChar(QChar(u' '));
        else if (w == "ansicpg")
            enc_ = encodingOfCodePage(p);
        else if (w == "mac")
            enc_ = TextEncoding::MacRoman;
        else if (w == "pca")
            enc_ = TextEncoding::Cp850;
        else if (w == "ansi")
            enc_ = TextEncoding::Windows1252;
        else if (w == "deff")
            defaultFont_ = p;
        else if (w == "plain") {
            // "\plain" resets the character properties alone; the paragraph settings and the
            // fallback count are carried over, and the font becomes the default one.
            const State keep = s;
            s = State();
            s.dest = keep.dest;
            s.uc = keep.uc;
            s.align = keep.align;
            s.tabsTwips = keep.tabsTwips;
            s.paraRaw = keep.paraRaw;
            s.paraExtra = keep.paraExtra;
            s.font = defaultFont_;
        } else if (w == "f")
            s.font = p;
        else if (w == "fs")
            s.sizeHalf = hasParam ? std::clamp(p, 2, kMaxSizeHalfPt) : 24;
        else if (w == "b")
            s.bold = on;
        else if (w == "i")
            s.italic = on;
        else if (w == "ul")
            s.underline = on;
        else if (w == "ulnone")
            s.underline = false;
        else if (w == "strike")
            s.strike = on;
        else if (w == "cf")
            s.color = std::max(0, p);
        else if (w == "super")
            s.superSub = 1;
        else if (w == "sub")
            s.superSub = -1;
        else if (w == "nosupersub")
            s.superSub = 0;
        else if (w == "up")
            s.baselineHalf = std::clamp(hasParam ? p : 6, 0, kMaxSizeHalfPt);
        else if (w == "dn")
            s.baselineHalf = -std::clamp(hasParam ? p : 6, 0, kMaxSizeHalfPt);
        else if (w == "pard") {
            // The raw words have to go as well, or the indents of the old paragraph would be
            // joined to those of the next.
            s.align = 0;
            s.tabsTwips.clear();
            s.paraRaw.clear();
            s.paraExtra = false;
        } else if (paragraphWords().contains(w))
            paragraphWord(s, w, hasParam, p);
    }

    static void paragraphWord(State &s, const QByteArray &w, bool hasParam, int p)
    {
        // Tested before adding, so no word is cut in the middle. Once the limit is passed, further
        // paragraph words are ignored, alignment and tabs included, until "\pard" empties the
        // string.
        if (s.paraRaw.size() > 4096)
            return;
        // "\qc\tx1440" gives alignment 2 and one tab and leaves paraExtra off; adding "\li720"
        // turns it on, and the whole string, "\qc\tx1440\li720", is then kept.
        s.paraRaw += QLatin1Char('\\') + QString::fromLatin1(w);
        if (hasParam)
            s.paraRaw += QString::number(p);
        if (w == "ql")
            s.align = 0;
        else if (w == "qr")
            s.align = 1;
        else if (w == "qc")
            s.align = 2;
        else if (w == "qj")
            s.align = 3;
        else if (w == "tx" && s.tabsTwips.size() < 256)
            s.tabsTwips.append(std::max(0, p));
        else
            s.paraExtra = true;
    }

    void byteChar(uchar b)
    {
        State &s = st();
        switch (s.dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            if (b == ';') {
                finishFont();
            } else if (fontName_.size() < 256) {
                fontName_ += char(b);
            }
            return;
        case Dest::ColorTable:
            if (b == ';') {
                // In "{\colortbl;\red255\green0\blue0;}" the first semicolon stores an automatic
                // entry at index 0, so red gets index 1, the one "\cf1" asks for.
                colors_.append(colorHasValue_ ? colorBeingRead_ : ColorEntry());
                colorBeingRead_ = ColorEntry();
                colorHasValue_ = false;
            }
            return;
        case Dest::Pict: {
            // Blanks and other separators are passed over. The digits 8 and 9 give the byte 8 * 16
            // + 9 = 137.
            const int v = hexValue(char(b));
            if (v < 0)
                return;
            if (pict_.pendingNibble < 0) {
                pict_.pendingNibble = v;
            } else {
                pict_.bytes += char(pict_.pendingNibble * 16 + v);
                pict_.pendingNibble = -1;
            }
            return;
        }
        case Dest::Text: break;
        }
        if (b < 0x80) {
            emitChar(QChar(char16_t(b)));
        } else {
            const QString decoded = decodeText(QByteArray(1, char(b)), enc_);
            if (!decoded.isEmpty())
                emitChar(decoded.at(0));
        }
    }

    Dict attributesOf(const State &s) const
    {
        Dict a = Dict::make();
        // Text without an "\f" of its own takes the document's default font; if that index is not
        // in the table either, the font is left out.
        const int fontIndex = s.font >= 0 ? s.font : defaultFont_;
        const QString name = fonts_.value(fontIndex);
        bool bold = s.bold, italic = s.italic;
        if (!name.isEmpty()) {
            a.insert(attrkey::font, Value(name));
            // Takes what follows the first hyphen: "Helvetica-BoldOblique" yields "BoldOblique",
            // which makes the text bold and italic without "\b" or "\i".
            const QString style = name.section(QLatin1Char('-'), 1);
            bold = bold || style.contains(QLatin1String("Bold")) || style.contains(QLatin1String("Black"));
            italic = italic || style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique"));
        }
        // Sizes are in half points, so "\fs24" becomes 12; without a size the attribute is left
        // out.
        if (s.sizeHalf > 0)
            a.insert(attrkey::size, Value(s.sizeHalf / 2.0));
        if (bold)
            a.insert(attrkey::bold, Value(true));
        if (italic)
            a.insert(attrkey::italic, Value(true));
        if (s.underline)
            a.insert(attrkey::underline, Value(true));
        if (s.strike)
            a.insert(attrkey::strike, Value(true));
        // An index beyond the table or an automatic entry gives no colour attribute.
        if (s.color > 0 && s.color < colors_.size() && !colors_.at(s.color).automatic) {
            const ColorEntry &c = colors_.at(s.color);
            a.insert(attrkey::color, Value(Color::rgba(c.r / 255.0, c.g / 255.0, c.b / 255.0)));
        }
        if (s.superSub != 0)
            a.insert(attrkey::superscript, Value(qint64(s.superSub)));
        if (s.baselineHalf != 0)
            a.insert(attrkey::baseline, Value(s.baselineHalf / 2.0));
        if (s.align != 0)
            a.insert(attrkey::alignment, Value(qint64(s.align)));
        if (!s.tabsTwips.isEmpty()) {
            Array tabs = Array::make();
            // Twips are twentieths of a point: a tab at 1440 stands at 72 points.
            for (int t : s.tabsTwips)
                tabs.append(Value(t / 20.0));
            a.insert(attrkey::tabs, Value(tabs));
        }
        // Alignment and tabs have attributes of their own, so the raw words are added only when
        // they say more than that.
        if (s.paraExtra)
            a.insert(attrkey::paragraphRtf, Value(s.paraRaw));
        return a;
    }

    void emitChar(QChar ch)
    {
        // controlSymbol calls this in any destination, so a "\~" inside a font table, for example,
        // is dropped here.
        if (st().dest != Dest::Text)
            return;
        const State &s = st();
        // The last run grows only if it was made from an equal state, ends exactly at the end of
        // the text and holds no picture. This way the runs follow each other without gaps or
        // overlaps.
        if (haveRun_ && lastRunState_.sameRun(s) && !out_.runs.isEmpty() &&
            out_.runs.last().start + out_.runs.last().length == out_.text.size() &&
            !out_.runs.last().attributes.contains(attrkey::attachment)) {
            ++out_.runs.last().length;
        } else {
            out_.runs.append(AttrRun{out_.text.size(), 1, attributesOf(s)});
            lastRunState_ = s;
            haveRun_ = true;
        }
        out_.text += ch;
    }

    void finishPicture()
    {
        // closeGroup has already removed the picture's own state, so this tests the surrounding
        // group: a picture inside a skipped or table group is dropped.
        if (pict_.type.isEmpty() || pict_.bytes.isEmpty() || st().dest != Dest::Text)
            return;
        Dict a = attributesOf(st());
        a.insert(attrkey::attachment, Value(pict_.bytes));
        a.insert(attrkey::attachmentType, Value(pict_.type));
        // Pixels to twips in 64 bits: a file may give any size up to the
        // largest int, and the product must not wrap into a negative width.
        const qint64 w = pict_.widthGoal > 0 ? pict_.widthGoal : qint64(pict_.width) * 15;
        const qint64 h = pict_.heightGoal > 0 ? pict_.heightGoal : qint64(pict_.height) * 15;
        // The goal size wins over the pixel size. A picture 100 pixels wide without a goal gets
        // 100 * 15 = 1500 twips, or 75 points; with neither size the attribute is left out.
        if (w > 0)
            a.insert(attrkey::attachmentWidth, Value(w / 20.0));
        if (h > 0)
            a.insert(attrkey::attachmentHeight, Value(h / 20.0));
        out_.runs.append(AttrRun{out_.text.size(), 1, a});
        out_.text += kAttachmentChar;
        // Makes the next character start a run of its own instead of being compared with the state
        // from before the picture.
        haveRun_ = false;
    }
};

QString plainTextOf(const QByteArray &data)
{
    // Stateless makes an incomplete sequence at the end of the data count as an error instead of
    // being held for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    // Asked after the assignment above, which is what carries out the conversion. One invalid
    // sequence is enough to have the whole data read as Mac Roman.
    if (utf8.hasError())
        return decodeText(data, TextEncoding::MacRoman);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

// The data must begin with exactly these bytes; with a blank in front it is read as plain text.
bool isRtfData(const QByteArray &data) { return data.startsWith("{\\rtf"); }

AttrString readRtf(const QByteArray &data)
{
    if (!isRtfData(data)) {
        // Plain text gets no runs, so it carries no attributes.
        AttrString plain{plainTextOf(data), {}};
        return plain;
    }
    return Reader(data).run();
}

} // namespace orv
