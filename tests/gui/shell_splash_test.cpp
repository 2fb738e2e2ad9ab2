// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <cstdlib>

#include "app/FrameArtwork.h"
#include "ui/SplashWnd.h"

TEST(SplashTest, CentredOnTheDesktopWithTruncatingHalves) {
    const QSize window(CSplashWnd::kWidth + 1, CSplashWnd::kHeight + 1);
    EXPECT_EQ(CSplashWnd::CentredPosition(QRect(0, 0, 640, 480), window), QPoint(96, 151));
    EXPECT_EQ(CSplashWnd::CentredPosition(QRect(0, 0, 1024, 768), window), QPoint(288, 295));
}

TEST(SplashTest, IsAFixedTopmostWindowThatTakesNoInput) {
    CSplashWnd splash{QPixmap()};
    EXPECT_TRUE(splash.isVisible());
    EXPECT_EQ(splash.size(), QSize(449, 178));
    EXPECT_EQ(splash.windowTitle(), "INTRO");
    EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(splash.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(SplashTest, DurationIsFourSecondsUnlessTheEnvironmentSaysOtherwise) {
    const std::string saved =
        std::getenv("TAVROLIN_SPLASH_MS") ? std::getenv("TAVROLIN_SPLASH_MS") : "";
    unsetenv("TAVROLIN_SPLASH_MS");
    EXPECT_EQ(SplashDurationMs(), 4000u);
    setenv("TAVROLIN_SPLASH_MS", "25", 1);
    EXPECT_EQ(SplashDurationMs(), 25u);
    setenv("TAVROLIN_SPLASH_MS", saved.c_str(), 1);
}

TEST(SplashTest, APictureInDoublePixelsIsDrawnWholeAndSharpAtItsSize) {
    // The 2x picture holds the same drawing in twice the pixels.
    SplashPicture();  // loads the program's pictures
    const QImage single(":/tavrolin/splash.png"), doubled(":/tavrolin/splash@2x.png");
    ASSERT_FALSE(single.isNull());
    ASSERT_FALSE(doubled.isNull());
    EXPECT_EQ(doubled.size(), 2 * single.size());

    // A doubled picture fills the same place as a plain one, not its top-left quarter only.
    QPixmap picture(2 * CSplashWnd::kWidth, 2 * CSplashWnd::kHeight);
    picture.fill(Qt::red);
    {
        QPainter painter(&picture);
        painter.fillRect(QRect(QPoint(picture.width() / 2, picture.height() / 2), picture.size()),
                         Qt::blue);
    }
    picture.setDevicePixelRatio(2.0);
    CSplashWnd splash{picture};
    const QImage shown = splash.grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() * 3 / 4, shown.height() * 3 / 4), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(shown.width() / 4, shown.height() / 4), QColor(Qt::red));
}
