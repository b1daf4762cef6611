#pragma once
// The fixed surroundings of every test binary: German locale, Berlin time,
// a private home with its own XDG folders, fresh process state per test.

#include <QString>

namespace orv::test {

// Called first in main(): time zone, locale, the private home, and a
// default prompter that fails the test at any box no TestPrompter expects.
void prepareEnvironment();
// The private home's config folder ($XDG_CONFIG_HOME).
QString configHome();

} // namespace orv::test
