#pragma once
// Collects what Qt warns about while it lives: a test that a path through
// the program leaves Qt nothing to warn about.

#include <QStringList>
#include <QtGlobal>

namespace orv::test {

class QtWarnings {
public:
    QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::keep)) { current() = this; }
    ~QtWarnings()
    {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    QtWarnings(const QtWarnings &) = delete;
    QtWarnings &operator=(const QtWarnings &) = delete;

    const QStringList &texts() const { return texts_; }
    QString joined() const { return texts_.join(u'\n'); }

private:
    static QtWarnings *&current()
    {
        static QtWarnings *collector = nullptr;
        return collector;
    }
    static void keep(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && current())
            current()->texts_.append(text);
    }

    QtMessageHandler previous_;
    QStringList texts_;
};

} // namespace orv::test
