// SPDX-License-Identifier: GPL-3.0-or-later
// The program's pictures: toolbar images that sit on any toolbar and stay sharp on HiDPI
// screens, and the program icon in the sizes icon themes use.
#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QXmlStreamReader>

#include "app/FrameArtwork.h"

namespace {

constexpr int kToolbarImages = 7;
const QSize kToolbarImageSize(16, 15);

int TransparentPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) == 0;
    return count;
}

}  // namespace

TEST(ArtworkTest, ToolbarImagesHaveNoGroundAndAFinerPictureForHiDpi) {
    for (int index = 0; index < kToolbarImages; ++index) {
        SCOPED_TRACE(index);
        const QIcon icon = ToolbarImage(index);
        const QImage normal = icon.pixmap(kToolbarImageSize, 1.0).toImage();
        ASSERT_EQ(normal.size(), kToolbarImageSize);
        EXPECT_TRUE(normal.hasAlphaChannel());
        EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0) << "a ground colour around the picture";
        EXPECT_GT(TransparentPixels(normal), 20);

        const QPixmap fine = icon.pixmap(kToolbarImageSize, 2.0);
        EXPECT_EQ(fine.devicePixelRatio(), 2.0);
        const QImage doubled = fine.toImage();
        ASSERT_EQ(doubled.size(), kToolbarImageSize * 2);
        // Drawn anew, not the small picture blown up pixel by pixel.
        const QImage blownUp =
            normal.scaled(kToolbarImageSize * 2).convertToFormat(doubled.format());
        EXPECT_NE(doubled, blownUp);
        EXPECT_EQ(qAlpha(doubled.pixel(0, 0)), 0);
    }
}

TEST(ArtworkTest, ProgramIconComesInEveryThemeSizeAndAsSvg) {
    const QIcon icon = ProgramIcon();
    for (int size : kProgramIconSizes) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage file(QString(TAVROLIN_SOURCE_DIR "/res/icons/tavrolin-%1.png").arg(size));
        ASSERT_EQ(file.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(file.pixel(0, 0)), 0);
        EXPECT_GT(file.size().width() * file.size().height(), TransparentPixels(file));
    }
    QFile svg(TAVROLIN_SOURCE_DIR "/res/icons/tavrolin.svg");
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), u"svg");
    EXPECT_EQ(xml.attributes().value("viewBox"), u"0 0 128 128");
}
