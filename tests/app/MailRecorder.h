#pragma once
// The desktop's mail program as found on the path; its arguments are
// recorded instead of starting it. For the application tests that mail.

#include "platform/Workspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orv::test {

class MailRecorder final : public platform::Workspace {
public:
    MailRecorder()
    {
        const QString stub = QDir(bin.path()).filePath(QStringLiteral("xdg-email"));
        QFile f(stub);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
        f.close();
        QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
        platform::setWorkspace(this);
    }
    ~MailRecorder() override
    {
        platform::setWorkspace(nullptr);
        qputenv("PATH", path);
    }
    bool openUrl(const QUrl &) override { return true; }
    bool openFile(const QString &) override { return true; }
    bool launch(const QString &, const QStringList &args) override
    {
        mails << args;
        return true;
    }
    QList<QStringList> mails;

private:
    QTemporaryDir bin;
    QByteArray path;
};

} // namespace orv::test
