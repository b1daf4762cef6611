#pragma once
// The formatter of message and log texts. It takes printf-style format
// strings as the program's texts are written ("%@", "%ld", "%lld", "%lX",
// "%.2f", "%5.1f", "%%" ...) with typed arguments, and always formats
// numbers with a "." decimal point, whatever the locale: texts that files
// or peers read must not change with the user's language settings.

#include "core/record/Value.h"

#include <QString>
#include <initializer_list>
#include <type_traits>

namespace orv {

class FmtArg {
public:
    enum class Kind { Int, UInt, Double, Text };

    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FmtArg(T v) : kind_(Kind::Int), i_(qint64(v))
    {}
    template <typename T,
              std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>, int> = 0>
    FmtArg(T v) : kind_(Kind::UInt), u_(quint64(v))
    {}
    FmtArg(bool b) : kind_(Kind::Int), i_(b ? 1 : 0) {}
    FmtArg(double d) : kind_(Kind::Double), d_(d) {}
    FmtArg(float f) : kind_(Kind::Double), d_(double(f)) {}
    FmtArg(const QString &s) : kind_(Kind::Text), s_(s) {}
    FmtArg(const char *s) : kind_(Kind::Text), s_(QString::fromUtf8(s)) {}
    FmtArg(const Value &v);

    Kind kind() const { return kind_; }
    qint64 toInt() const;
    quint64 toUInt() const;
    double toDouble() const;
    QString toText() const;

private:
    Kind kind_;
    qint64 i_ = 0;
    quint64 u_ = 0;
    double d_ = 0;
    QString s_;
};

QString formatList(const char *format, std::initializer_list<FmtArg> args);
QString formatList(const QString &format, std::initializer_list<FmtArg> args);

template <typename... Args> QString fmt(const char *format, const Args &...args)
{
    return formatList(format, {FmtArg(args)...});
}

template <typename... Args> QString fmt(const QString &format, const Args &...args)
{
    return formatList(format, {FmtArg(args)...});
}

} // namespace orv
