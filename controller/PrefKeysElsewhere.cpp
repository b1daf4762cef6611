/*
 * Holds a fixed table of setting names, each with a plain text saying where the setting comes
 * from; nothing here reads or writes a setting.
 */
#include "controller/PrefKeysElsewhere.h"

namespace orv {

const QList<PrefKeyElsewhere> &prefKeysElsewhere()
{
    // Built at the first call and kept until the program ends, so the returned reference and the
    // pointers to its literals stay valid.
    static const QList<PrefKeyElsewhere> table = {
        {"ActiveClientsSet", "the program: the server's sync pass keeps the stations it has heard from"},
        {"DefGrafik2Path", "the window \"Formular-Formate / Grafiken\": \"Grafik Seite 2 - n\" and its chooser"},
        {"EmailTextArray", "the small list \"E-Mail-Texte\" of the contact list's action menu, edited in place"},
        {"FristMahnung", "nothing: read once by the conversion of old contact files into the payment methods' "
                         "reminder periods, which are set in the payment methods since"},
        {"PexoLieferantName", "the page \"Radhandel\": the prefix of the keys PexoLieferantName<supplier number>"},
        {"WeckerPW", "the program: a pending wake-up password kept until the next firm start takes it"},
    };
    return table;
}

} // namespace orv
