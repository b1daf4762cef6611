#include "output/documents/DocumentProviders.h"

namespace orv {

const QList<ProviderName> &artikelNames()
{
    static const QList<ProviderName> names{};
    return names;
}

} // namespace orv
