// Feeds arbitrary text to the vCard reader: what it reads must write as a
// card and read back with the same properties, names, parameters and
// values (and a VERSION where it had none), and no control character
// survives in a value.
#include "contacts/VCard.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <cstdlib>

using namespace orv;

namespace {

bool sameProperties(const VCard &a, const VCard &b)
{
    if (a.props.size() != b.props.size())
        return false;
    for (qsizetype i = 0; i < a.props.size(); ++i) {
        const VCardProperty &p = a.props.at(i), &q = b.props.at(i);
        if (p.group != q.group || p.name != q.name || p.value != q.value || p.params != q.params)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::setUpOnce();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QList<VCard>> cards = VCard::parseAll(text, nullptr);
    if (!cards)
        return 0;
    for (const VCard &card : *cards) {
        for (const VCardProperty &p : card.props) {
            for (const QChar c : p.value)
                if (c.unicode() < 0x20 && c != u'\t' && c != u'\r')
                    abort();
            p.text();
            p.components();
        }
        QString why;
        const std::optional<QList<VCard>> again = VCard::parseAll(card.serialize(), &why);
        if (!again || again->size() != 1)
            abort();
        // A card without VERSION is written with "VERSION:4.0" first.
        VCard back = again->first();
        if (!card.first(QStringLiteral("VERSION")) && !back.props.isEmpty())
            back.props.removeFirst();
        if (!sameProperties(card, back))
            abort();
    }
    return 0;
}
