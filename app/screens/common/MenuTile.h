#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

// A touch-size tile of a menu: a picture with its caption below. Tapping the picture or the
// caption runs the tile. The tile's objectName is given by the menu; its caption is its text.
class MenuTile : public QWidget {
    Q_OBJECT
public:
    MenuTile(const QString& objectName, const QString& caption, const QPixmap& picture,
             QWidget* parent);

    QString caption() const;
    QLabel* captionLabel() const { return caption_; }
    QLabel* pictureLabel() const { return picture_; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* picture_ = nullptr;
    QLabel* caption_ = nullptr;
    bool pressed_ = false;
};
