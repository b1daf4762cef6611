/*
 * Expands a format string in one pass from left to right. Each argument is held as an integer, a
 * double or a text, and the conversion letter, not the argument's type, decides how it is read, so
 * a mismatch converts the value instead of misreading memory. Integers and texts are built with Qt
 * and padded here; doubles go through snprintf with a rebuilt specifier. Arguments are used up in
 * order, so a "*" width must stand before its value.
 */
#include "core/text/Format.h"

#include <cmath>
#include <cstdio>

namespace orv {

FmtArg::FmtArg(const Value &v)
{
    switch (v.kind()) {
    case Value::Kind::Bool:
    case Value::Kind::Int32:
    case Value::Kind::Int64:
        kind_ = Kind::Int;
        i_ = v.toLongLong();
        break;
    case Value::Kind::Double:
        kind_ = Kind::Double;
        d_ = v.toDouble();
        break;
    default:
        kind_ = Kind::Text;
        s_ = v.toString();
        break;
    }
}

qint64 FmtArg::toInt() const
{
    switch (kind_) {
    case Kind::Int: return i_;
    case Kind::UInt: return qint64(u_);
    // NaN and infinity have no integer value, and converting them would be undefined.
    case Kind::Double: return std::isfinite(d_) ? qint64(d_) : 0;
    case Kind::Text: return s_.toLongLong();
    }
    return 0;
}

// A negative integer wraps to its 64-bit pattern: -1 under "%lX" gives sixteen F.
quint64 FmtArg::toUInt() const { return kind_ == Kind::UInt ? u_ : quint64(toInt()); }

double FmtArg::toDouble() const
{
    switch (kind_) {
    case Kind::Int: return double(i_);
    case Kind::UInt: return double(u_);
    case Kind::Double: return d_;
    case Kind::Text: return s_.toDouble();
    }
    return 0;
}

QString FmtArg::toText() const
{
    switch (kind_) {
    case Kind::Int: return QString::number(i_);
    case Kind::UInt: return QString::number(u_);
    // 17 significant digits are enough to read back the same double.
    case Kind::Double: return QString::number(d_, 'g', 17);
    case Kind::Text: return s_;
    }
    return QString();
}

namespace {

struct Spec {
    QString flags;
    // -1 stands for "not given"; a precision of 0 is a real one and cuts a text to nothing.
    int width = -1;
    int precision = -1;
    QChar conv;
};

QString pad(QString body, const Spec &s, bool numeric)
{
    if (s.width < 0 || body.size() >= s.width)
        return body;
    const qsizetype fill = s.width - body.size();
    if (s.flags.contains(u'-'))
        return body + QString(fill, u' ');
    // Zeros go between sign and digits: -42 under "%05d" becomes "-0042". A "-" flag or a
    // precision switches zero padding off, as in C.
    if (numeric && s.flags.contains(u'0') && s.precision < 0) {
        qsizetype at = 0;
        if (!body.isEmpty() && (body[0] == u'-' || body[0] == u'+' || body[0] == u' '))
            at = 1;
        if (body.mid(at, 2).toLower() == u"0x")
            at += 2;
        body.insert(at, QString(fill, u'0'));
        return body;
    }
    return QString(fill, u' ') + body;
}

QString signPrefix(bool negative, const Spec &s)
{
    if (negative)
        return QStringLiteral("-");
    if (s.flags.contains(u'+'))
        return QStringLiteral("+");
    if (s.flags.contains(u' '))
        return QStringLiteral(" ");
    return QString();
}

QString formatInt(const FmtArg &a, const Spec &s)
{
    const char c = char(s.conv.unicode());
    QString digits;
    bool negative = false;
    if (c == 'd' || c == 'i') {
        const qint64 v = a.toInt();
        negative = v < 0;
        // Negating in unsigned arithmetic also gives the right magnitude for the smallest qint64,
        // whose positive counterpart doesn't fit the signed type.
        digits = QString::number(negative ? 0 - quint64(v) : quint64(v));
    } else {
        const quint64 v = a.toUInt();
        const int base = (c == 'x' || c == 'X') ? 16 : (c == 'o' ? 8 : 10);
        digits = QString::number(v, base);
        if (c == 'X')
            digits = digits.toUpper();
        if (s.flags.contains(u'#') && v != 0 && base == 16)
            digits.prepend(c == 'X' ? QStringLiteral("0X") : QStringLiteral("0x"));
    }
    // Precision is a minimum number of digits and doesn't count the sign: -5 under "%.3d" becomes
    // "-005".
    if (s.precision >= 0 && digits.size() < s.precision)
        digits.prepend(QString(s.precision - digits.size(), u'0'));
    return pad(signPrefix(negative, s) + digits, s, true);
}

QString formatDouble(const FmtArg &a, const Spec &s)
{
    // snprintf with a C-locale format: the program never calls setlocale(LC_NUMERIC),
    // so the decimal point stays "." (Qt leaves LC_NUMERIC at "C").
    const double v = a.toDouble();
    // Length modifiers are left out: the value passed is a plain double, and an "L" would make
    // snprintf read a long double.
    QByteArray f = "%";
    f += s.flags.toLatin1();
    if (s.width >= 0)
        f += QByteArray::number(s.width);
    if (s.precision >= 0)
        f += "." + QByteArray::number(s.precision);
    f += char(s.conv.unicode());
    char buf[512];
    const int n = std::snprintf(buf, sizeof buf, f.constData(), v);
    // snprintf returns the length the whole text would need, so it is capped at the 511 characters
    // that fit; an error (negative) gives an empty text.
    QString out = QString::fromLatin1(buf, qBound(0, n, int(sizeof buf) - 1));
    out.replace(u',', u'.'); // in case a locale did slip in
    return out;
}

QString formatText(const FmtArg &a, const Spec &s)
{
    QString t = a.toText();
    if (s.precision >= 0)
        t.truncate(s.precision);
    return pad(t, s, false);
}

} // namespace

QString formatList(const QString &format, std::initializer_list<FmtArg> args)
{
    QString out;
    out.reserve(format.size() + 16);
    auto next = args.begin();
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        // A lone "%" at the very end is printed as it is.
        if (ch != u'%' || i + 1 >= n) {
            out += ch;
            continue;
        }
        qsizetype j = i + 1;
        if (format.at(j) == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        Spec s;
        while (j < n && QStringView(u"-+ 0#").contains(format.at(j)))
            s.flags += format.at(j++);
        if (j < n && format.at(j) == u'*') {
            s.width = next != args.end() ? int((next++)->toInt()) : 0;
            ++j;
        } else {
            // The first digit lifts the width from -1 to 0: "12" gives 1, then 12.
            while (j < n && format.at(j).isDigit())
                s.width = qMax(0, s.width) * 10 + format.at(j++).digitValue();
        }
        if (j < n && format.at(j) == u'.') {
            s.precision = 0;
            ++j;
            while (j < n && format.at(j).isDigit())
                s.precision = s.precision * 10 + format.at(j++).digitValue();
        }
        // Sizes such as "ll" are skipped, since the arguments already hold 64 bits.
        while (j < n && QStringView(u"hlqzjtL").contains(format.at(j)))
            ++j;
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        s.conv = format.at(j);
        const bool known = QStringView(u"@sdiuxXocfFeEgGaA").contains(s.conv);
        // An unknown conversion is printed as written and takes no value, so the later ones keep
        // theirs.
        if (!known) {
            out += format.mid(i, j - i + 1);
            i = j;
            continue;
        }
        // With too few arguments "%@" prints nothing and "%d" prints 0; surplus arguments are
        // ignored.
        static const FmtArg missing(QString{});
        const FmtArg &a = next != args.end() ? *next++ : missing;
        switch (s.conv.unicode()) {
        case u'@':
        case u's': out += formatText(a, s); break;
        case u'c':
            // A number is taken as one UTF-16 unit, a text gives its first.
            out += pad(a.kind() == FmtArg::Kind::Text ? a.toText().left(1) : QString(QChar(char16_t(a.toInt()))), s,
                       false);
            break;
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': out += formatInt(a, s); break;
        default: out += formatDouble(a, s); break;
        }
        i = j;
    }
    return out;
}

QString formatList(const char *format, std::initializer_list<FmtArg> args)
{
    return formatList(QString::fromUtf8(format), args);
}

} // namespace orv
