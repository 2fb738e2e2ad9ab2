// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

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
