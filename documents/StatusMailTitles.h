#pragma once
// The titles of the eight status e-mails a print shop sends from the header
// editor (quote, quote reminder, order confirmation, payment, approval
// sample, production approval, file use, file approval): the editor's menu
// items and the names their templates are given when they are made.

#include <QString>

namespace orv {

inline constexpr int kStatusMailCount = 8;

inline QString statusMailTitle(int index)
{
    static const char *const titles[kStatusMailCount] = {"Angebot",      "Angebot Erinnerung", "Auftragsbestätigung",
                                                         "Zahlung",      "Freigabemuster",     "Produktionsfreigabe",
                                                         "Dateinutzung", "Dateifreigabe"};
    return index >= 0 && index < kStatusMailCount ? QString::fromUtf8(titles[index]) : QString();
}

} // namespace orv
