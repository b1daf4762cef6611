#pragma once
// The per-table preferences: the list font under autosave name + "Font"
// (a dictionary {"Name": family, "Size": points}) and the lines per row
// under autosave name + "RowLines".

#include <QString>
#include <optional>

namespace orv {

// A stored list font: family and size in points (the windows make a QFont of it).
struct ListFont {
    QString family;
    double pointSize = 0;
};

std::optional<ListFont> listFont(const QString &autosaveName);
void setListFont(const QString &autosaveName, const std::optional<ListFont> &font);
// 0 when absent; 0 counts as one line.
qint64 listRowLines(const QString &autosaveName);
void setListRowLines(const QString &autosaveName, qint64 lines);

} // namespace orv
