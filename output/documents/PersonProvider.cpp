#include "output/documents/DocumentProviders.h"

namespace orv {

const QList<ProviderName> &personNames()
{
    static const QList<ProviderName> names{};
    return names;
}

} // namespace orv
