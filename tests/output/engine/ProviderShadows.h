#pragma once
// Names are tested in table order as prefixes: an earlier name that a later
// one of the same table begins with hides it, unless the provider names
// the pair as a known shadow. Every test binary that installs providers
// runs this over all of them.

#include "output/engine/Providers.h"
#include "output/engine/VarOptions.h"

#include <gtest/gtest.h>

namespace orv::test {

inline void expectNoHiddenNames()
{
    for (const ValueProvider &provider : valueProviders()) {
        const QList<ProviderName> &names = provider.names();
        for (qsizetype later = 0; later < names.size(); ++later)
            for (qsizetype earlier = 0; earlier < later; ++earlier) {
                const QString &a = names.at(earlier).name, &b = names.at(later).name;
                if (nameMatches(b, a) && !provider.knownShadows.contains(qMakePair(a, b)))
                    ADD_FAILURE() << provider.title.toStdString() << ": " << a.toStdString() << " hides "
                                  << b.toStdString();
            }
    }
}

} // namespace orv::test
