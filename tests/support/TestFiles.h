#pragma once
// Reading and writing whole files in tests. A missing file reads as a
// marker, so that it is never taken for an empty one.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace orv::test {

inline QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace orv::test
