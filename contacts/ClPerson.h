#pragma once
// The contact store of the current firm as far as the firm start, the main
// timer and saving need it: store slots 1 and 9, the root dictionary with
// "PersonenArray", "AnredeArray", "GroupArray" and "ZahlartArray", the data
// file "Personen" and the changed flag. The contact list window and its
// small lists build on it.

#include "framework/RecordStore.h"

#include <QByteArray>
#include <QString>

namespace orv {

class ClPerson : public RecordStore {
public:
    ClPerson();
    static ClPerson *adr4c();

    void setFilepath(const QString &path) { path_ = path; }
    const QString &filepath() const { return path_; }
    // Reads "Personen" into slots 1 and 9 and the root; 0 or -1 (after the message).
    int load();
    // Prepares the store for saving (working keys removed; more at quit).
    void clean(bool quit);

private:
    friend void iniPersonStore();
    QString path_;
    QByteArray records_;
};

// Sets up slots 1 (1024-byte legacy records, growth 100, 'QelK') and 9 (no
// records, 96 bytes, growth 1000) and a new empty root; at every firm start.
void iniPersonStore();

} // namespace orv
