/*
 * Keeps the one prompter that answers the boxes: an installed one wins over the default, and the
 * default is the console until another is set. Prompters handed in are not owned and must outlive
 * their use here; only the one built from the environment's script belongs to this code.
 */
#include "core/boxes/Prompter.h"

#include "core/boxes/ScriptPrompter.h"
#include "core/log/SecretMask.h"

#include <QFile>
#include <QtGlobal>
#include <cstdio>
#include <memory>

namespace orv {

namespace {

// Without a screen nobody can answer: the box is written to standard error
// and its second (Escape) button is taken, the safe answer of every question.
class ConsolePrompter final : public Prompter {
public:
    int show(const BoxRequest &r) override
    {
        const QByteArray line = (r.title + QStringLiteral(": ") + maskSecrets(r.text) + u'\n').toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
        // Index 1 exists only with two or more buttons; a lone "OK" gets 0.
        return r.buttons.size() > 1 ? 1 : 0;
    }
    void beep() override {}
};

ConsolePrompter consolePrompter;
Prompter *defaultPrompter = &consolePrompter;
Prompter *installed = nullptr;
std::unique_ptr<ScriptPrompter> environmentPrompter;

} // namespace

Prompter &prompter() { return installed ? *installed : *defaultPrompter; }

void setPrompter(Prompter *p) { installed = p; }

// Null restores the console prompter, so prompter() has an object to return even with none
// installed.
void setDefaultPrompter(Prompter *p) { defaultPrompter = p ? p : &consolePrompter; }

bool installPrompterFromEnvironment()
{
    const QString path = qEnvironmentVariable("ORVIDAN_BOX_SCRIPT");
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "ORVIDAN_BOX_SCRIPT: %s cannot be read\n", qPrintable(path));
        return false;
    }
    // A repeated call destroys the earlier script prompter, so the new one must be installed right
    // after.
    environmentPrompter = std::make_unique<ScriptPrompter>(ScriptPrompter::parse(QString::fromUtf8(f.readAll())));
    environmentPrompter->setEcho(true);
    setPrompter(environmentPrompter.get());
    return true;
}

} // namespace orv
