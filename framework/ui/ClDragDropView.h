#pragma once
// The drop zone of the edit dialogs: files dropped on it become
// attachments of the edited record, and the dialog's attachments button
// shows the new count.

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>

#include <QAbstractButton>

namespace orv {

class ClDragDropView : public QWidget {
    Q_OBJECT
public:
    // Takes the dropped files and answers the number of attachments now.
    using FileSink = std::function<qsizetype(const QList<QUrl> &)>;

    explicit ClDragDropView(QWidget *parent = nullptr);

    QPointer<QAbstractButton> anhangButton;
    void setAnhangButton(QAbstractButton *button) { anhangButton = button; }
    void setFileSink(FileSink sink) { sink_ = std::move(sink); }
    bool highlighted() const { return highlighted_; }

    // The drop itself (also used by tests): false without file URLs.
    bool performDrop(const QList<QUrl> &urls);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    FileSink sink_;
    bool highlighted_ = false;
};

} // namespace orv
