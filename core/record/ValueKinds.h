#pragma once
// The value kinds of the record model that are not containers: a point in
// time, a colour that may stay symbolic, an attributed text, and a live
// object reference that is never archived.

#include "core/record/Containers.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

namespace orv {

// A point in time, as seconds since 1970-01-01 00:00 UTC.
struct Date {
    double secs = 0.0;

    static Date fromDateTime(const QDateTime &dt) { return {double(dt.toMSecsSinceEpoch()) / 1000.0}; }
    QDateTime toDateTime() const { return QDateTime::fromMSecsSinceEpoch(qint64(secs * 1000.0)); }
    bool operator==(const Date &) const = default;
};

// A colour: either a named system colour that follows the desktop's
// appearance (light or dark), or fixed RGBA components in 0..1.
struct Color {
    QString name; // symbolic when not empty
    double r = 0, g = 0, b = 0, a = 1;

    static Color named(const QString &systemName) { return Color{systemName}; }
    static Color rgba(double red, double green, double blue, double alpha = 1.0)
    {
        return Color{QString(), red, green, blue, alpha};
    }
    static Color controlText() { return named(QStringLiteral("controlTextColor")); }
    bool isSymbolic() const { return !name.isEmpty(); }
    bool operator==(const Color &) const = default;
};

// One run of an attributed text: characters [start, start+length) carry the
// attributes (keys such as "Font", "Size", "Bold", "Italic", "Underline",
// "Color", "Superscript").
struct AttrRun {
    qsizetype start = 0;
    qsizetype length = 0;
    Dict attributes;
};

// Rich text as plain characters plus attribute runs.
struct AttrString {
    QString text;
    QList<AttrRun> runs;
};

// A live object kept in a record while the program runs (an open edit
// dialog under "OpenDialog"). It is never archived.
struct ObjectRef {
    QPointer<QObject> object;
    bool operator==(const ObjectRef &o) const { return object == o.object; }
};

} // namespace orv
