#pragma once
// The article store of the current firm as far as the firm start, the main
// timer and saving need it: store slots 2 and 10, the root dictionary with
// "ArtikelArray", "EinheitArray" and "GroupArray", the data file "Artikel"
// and the changed flag. The article list window builds on it.

#include "framework/RecordStore.h"

#include <QByteArray>
#include <QString>

namespace orv {

class ClArtikel : public RecordStore {
public:
    ClArtikel();
    static ClArtikel *adr4c();

    void setFilepath(const QString &path) { path_ = path; }
    const QString &filepath() const { return path_; }
    // Reads "Artikel" into slots 2 and 10 and the root; 0 or -1 (after the message).
    int load();
    // Prepares the store for saving (working keys removed; more at quit).
    void clean(bool quit);

private:
    friend void iniArtikelStore();
    QString path_;
    QByteArray records_;
};

// Sets up slots 2 (320-byte legacy records, growth 10000, 'QelA') and 10 (no
// records, 96 bytes, growth 1000) and a new empty root; at every firm start.
void iniArtikelStore();

} // namespace orv
