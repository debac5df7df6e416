#pragma once

#include "Code39.h"

#include <QWidget>

// A Code 39 barcode drawn in black on white; the control is as wide as the symbol of its text.
class BarCode39 : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    explicit BarCode39(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Code39::Geometry geometry_;
};
