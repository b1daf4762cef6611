/*
 * Changes the firm's data password in an order that keeps the protected notes readable. The notes
 * are read while the present key still holds, then the new hash is stored, the key is swapped or
 * cleared, and the notes are written back. The number of notes that failed either step is
 * returned.
 */
#include "controller/DataPasswordChange.h"

#include "contacts/ClPerson.h"
#include "contacts/PersonSecretText.h"
#include "controller/DataFiles.h"
#include "core/Globals.h"
#include "core/crypto/NoteCipher.h"
#include "core/crypto/PasswordHash.h"
#include "core/log/Protocol.h"
#include "core/log/SecretMask.h"
#include "core/record/Accessors.h"
#include "core/record/SyncMarks.h"
#include "core/time/TimeBase.h"

#include <QList>

namespace orv {

int changeFirmDataPassword(const QString &password)
{
    // Every note as it reads under the present key (or in the clear).
    struct Note {
        Dict person;
        AttrString text;
    };
    QList<Note> notes;
    int unreadable = 0;
    ClPerson *persons = ClPerson::adr4c();
    if (persons) {
        for (const Value &v : persons->data().items()) {
            const Dict person = v.toDict();
            if (!hasSecretText(person))
                continue;
            // A note that cannot be read is only counted; as it never enters the list, its stored
            // text is left alone below.
            if (const std::optional<AttrString> text = readSecretText(person))
                notes.append({person, *text});
            else
                ++unreadable;
        }
    }

    // Computed once, because secData, the data files and the new key all have to use the same
    // hash.
    const QString hash = hashPassword(password);
    const QString key = QStringLiteral("MasterPW");
    setDicStr(secData, key, hash);
    for (const DataFile &f : dataFiles()) {
        if (!f.firmKeys)
            continue;
        setDicStr(f.store()->baseDic(), key, hash);
        f.store()->setListChanged(true);
    }
    if (password.isEmpty()) {
        clearNoteKey();
    } else {
        registerSecret(password);
        setNoteKeyFromPassword(password, hash);
    }
    firmState.passwordGiven = true;
    firmState.passwordTime_ms = qint64(msTimer());

    // Must follow the key change above. A note that fails here is counted too and not marked
    // changed: of 10 protected notes, one unreadable and one not writable give 8 marked and a
    // result of 2.
    for (const Note &note : std::as_const(notes)) {
        if (!writeSecretText(note.person, note.text)) {
            ++unreadable;
            continue;
        }
        markChanged(note.person, 0);
    }
    if (!notes.isEmpty() && persons)
        persons->setListChanged(true);
    protocolInfo(password.isEmpty() ? "Daten-Passwort entfernt" : "Daten-Passwort geändert");
    if (unreadable > 0)
        protocolError("%ld geschützte Notizen blieben unter dem alten Passwort", qint64(unreadable));
    return unreadable;
}

} // namespace orv
