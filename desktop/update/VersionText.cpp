#include "desktop/update/VersionText.h"

#include "core/LayerState.h"

#include <algorithm>

namespace orv {

std::optional<quint32> readHexVersion(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == u' ' || text.at(i) == u'\t'))
        ++i;
    if (i + 1 < text.size() && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X'))
        i += 2;
    quint64 value = 0;
    qsizetype digits = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const int d = (c >= u'0' && c <= u'9')   ? c - u'0'
                      : (c >= u'a' && c <= u'f') ? c - u'a' + 10
                      : (c >= u'A' && c <= u'F') ? c - u'A' + 10
                                                 : -1;
        if (d < 0)
            break;
        // More than eight digits do not fit a packed version: the value stays saturated.
        value = std::min<quint64>(value * 16 + quint64(d), 0xFFFFFFFFull);
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return quint32(value);
}

// Reset with the process's other state.
UpdateCheckState &updateCheckState() { return layerState<UpdateCheckState>(); }

} // namespace orv
