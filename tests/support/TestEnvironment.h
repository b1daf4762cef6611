#pragma once
// The fixed surroundings of every test binary: German locale, Berlin time,
// a private home with its own XDG folders, fresh process state per test.

#include <QString>

namespace orv::test {

// Called first in main(): time zone, locale and the private home.
void prepareEnvironment();
// The private home's config folder ($XDG_CONFIG_HOME).
QString configHome();

} // namespace orv::test
