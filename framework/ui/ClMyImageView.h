#pragma once
// The picture of a record in its editor (a contact's photo, an article's
// picture). A dropped image file or image is taken; the context menu loads
// a picture from a file ("Bild laden") or removes it ("Bild entfernen").
// Loaded pictures are scaled to the preference "PicPixel".

#include <QImage>
#include <QLabel>
#include <QStringList>

namespace orv {

class ClMyImageView : public QLabel {
    Q_OBJECT
public:
    explicit ClMyImageView(QWidget *parent = nullptr);

    QImage image() const { return image_; }
    void setImage(const QImage &image);

    // "Bild laden": a picture of a kind the image readers take; one they
    // cannot read after all is said, never dropped in silence.
    void loadImage();
    // The file name extensions (without dot) of the pictures loadImage offers.
    static QStringList readablePictureTypes();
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
