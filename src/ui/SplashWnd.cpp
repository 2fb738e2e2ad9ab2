// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/SplashWnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <cstdlib>

namespace {

constexpr int kFrame = 4;  // the dialog frame around the picture
constexpr unsigned long kDefaultSplashMs = 4000;

// Truncates toward zero, as the 16-bit desktop maths did.
int Half(int value) {
    return static_cast<short>(value) / 2;
}

}  // namespace

CSplashWnd::CSplashWnd(QPixmap picture) : Picture(std::move(picture)) {
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle("INTRO");
    setObjectName("INTRO");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    const QSize size(kWidth + 1, kHeight + 1);
    setFixedSize(size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desk = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    move(CentredPosition(desk, size));
    show();
}

QPoint CSplashWnd::CentredPosition(const QRect& desk, const QSize& size) {
    // Rectangles with exclusive right and bottom edges.
    const int deskRight = desk.x() + desk.width();
    const int deskBottom = desk.y() + desk.height();
    return QPoint(Half(deskRight) + Half(-size.width()), Half(deskBottom) + Half(-size.height()));
}

void CSplashWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The dialog frame: a grey border with a dark outer line.
    painter.fillRect(rect(), QColor(192, 192, 192));
    painter.setPen(QColor(0, 0, 0));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(QColor(255, 255, 255));
    painter.drawLine(1, 1, width() - 3, 1);
    painter.drawLine(1, 1, 1, height() - 3);
    // The source is in the picture's own pixels, twice as many for a doubled picture.
    const qreal ratio = Picture.devicePixelRatio();
    painter.drawPixmap(QRectF(kFrame, kFrame, 440, 169), Picture,
                       QRectF(0, 0, 440 * ratio, 169 * ratio));
}

unsigned long SplashDurationMs() {
    if (const char* value = std::getenv("TAVROLIN_SPLASH_MS")) {
        char* end = nullptr;
        const unsigned long ms = std::strtoul(value, &end, 10);
        if (end != value)
            return ms;
    }
    return kDefaultSplashMs;
}
