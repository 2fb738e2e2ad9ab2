// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QWidget>

// The start-up picture in a small frameless window in the middle of the screen. It is on
// the screen when the constructor returns and takes no input.
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 448;
    static constexpr int kHeight = 177;

    explicit CSplashWnd(QPixmap picture);

    // Where a window of size lands when centred on desk, with the integer halving of the
    // original desktop maths.
    static QPoint CentredPosition(const QRect& desk, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap Picture;
};

// How long start-up keeps the splash on the screen: 4000 ms unless TAVROLIN_SPLASH_MS says
// otherwise (tests).
unsigned long SplashDurationMs();
