#pragma once

#include <QWidget>

class QTimer;

// The wait indicator: covers its screen, dims it and turns an orange arc until hidden.
class WaitOverlay : public QWidget {
    Q_OBJECT
public:
    explicit WaitOverlay(QWidget* host);

    void start();
    void stop();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* timer_ = nullptr;
    int angle_ = 0;
};
