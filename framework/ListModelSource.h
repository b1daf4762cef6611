#pragma once
// What the list table model asks of the object that owns the displayed rows
// (a list window, the column editor): the row count and each cell's value by
// column identifier and role.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QMimeData;

namespace orv {

// Roles beyond Qt's own.
enum ListRole {
    RichTextRole = Qt::UserRole + 1, // the cell as HTML, drawn by the rich-text delegate
    LinkRole = Qt::UserRole + 2,     // the row record's Link
};

class ListModelSource {
public:
    virtual ~ListModelSource() = default;
    virtual qsizetype numberOfRows() const = 0;
    virtual QVariant cellData(const QString &ident, qsizetype row, int role) const = 0;
    virtual Qt::ItemFlags cellFlags(const QString &ident, qsizetype row) const;
    virtual bool setCellData(const QString &ident, qsizetype row, const QVariant &value, int role);
    // Dragging rows: the pasteboard type, its contents, and the drop above a row.
    virtual QStringList rowMimeTypes() const { return {}; }
    // Whether rows may be dragged at all (rowMimeTypes not empty), asked for
    // every cell painted, without building the types.
    virtual bool movesRows() const { return !rowMimeTypes().isEmpty(); }
    virtual QMimeData *rowsMimeData(const QList<qsizetype> &rows) const;
    virtual bool dropRows(const QMimeData *data, qsizetype row);
};

} // namespace orv
