/*
 * Puts the global state of a started program in place once per process, so that each fuzz target
 * can call setUpOnce() at the start of every input.
 */
#include "fuzz/FuzzSupport.h"

#include "core/Globals.h"
#include "core/boxes/Prompter.h"

#include <QCoreApplication>

namespace orv::fuzz {

namespace {

class SilentPrompter : public Prompter {
public:
    int show(const BoxRequest &) override { return 2; }
    void beep() override {}
};

} // namespace

void setUpOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // QCoreApplication keeps referring to argc and argv, so they are static too.
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static SilentPrompter prompter;
    setPrompter(&prompter);
    g.progVersion = kProgVersion;
    g.dataVersion = kDataVersion;
    g.keyedArchiver = true;
    g.master = true; // the extra size checks and their boxes run too
}

} // namespace orv::fuzz
