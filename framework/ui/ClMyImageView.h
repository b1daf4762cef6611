#pragma once
// The picture of a record in its editor (a contact's photo, an article's
// picture). A dropped image file or image is taken; the context menu loads
// a picture from a file ("Bild laden") or removes it ("Bild entfernen").
// Loaded pictures are scaled to the preference "PicPixel".

#include <QImage>
#include <QLabel>

namespace orv {

class ClMyImageView : public QLabel {
    Q_OBJECT
public:
    explicit ClMyImageView(QWidget *parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage &image);

    void loadImage();
    void deleteImage();
    // Reads and scales a picture file; false when it is no picture.
    bool loadImageFile(const QString &path);

Q_SIGNALS:
    void imageChanged();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QImage image_;
    bool highlighted_ = false;
};

} // namespace orv
