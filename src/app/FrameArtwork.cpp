// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameArtwork.h"

#include <QColor>
#include <QGuiApplication>

// Outside any namespace: the resource's registration function is a global one.
static void EnsureFrameResources() {
    // The resources live in a static library: registering them here also keeps the linker
    // from dropping them.
    static const bool registered = [] {
        Q_INIT_RESOURCE(tavrolin);
        return true;
    }();
    (void)registered;
}

namespace {

constexpr int kToolbarImageWidth = 16;
constexpr int kToolbarImageHeight = 15;
constexpr int kToolbarImageCount = 7;

}  // namespace

QIcon ToolbarImage(int index) {
    EnsureFrameResources();
    static const QPixmap strip(":/tavrolin/toolbar.png");
    // Drawn anew at twice the size, for screens that scale by 2 (and above).
    static const QPixmap fineStrip(":/tavrolin/toolbar@2x.png");
    if (index < 0 || index >= kToolbarImageCount || strip.isNull())
        return {};
    QIcon icon(strip.copy(index * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight));
    if (!fineStrip.isNull()) {
        QPixmap fine = fineStrip.copy(index * kToolbarImageWidth * 2, 0, kToolbarImageWidth * 2,
                                      kToolbarImageHeight * 2);
        fine.setDevicePixelRatio(2.0);
        icon.addPixmap(fine);
    }
    return icon;
}

QIcon ProgramIcon() {
    EnsureFrameResources();
    QIcon icon;
    for (int size : kProgramIconSizes)
        icon.addFile(QString(":/tavrolin/icons/tavrolin-%1.png").arg(size), QSize(size, size));
    return icon;
}

QPixmap SplashPicture() {
    EnsureFrameResources();
    // The picture drawn at twice the size where the screen doubles pixels, so it stays sharp.
    const bool doubled = QGuiApplication::instance() && qGuiApp->devicePixelRatio() > 1.0;
    QPixmap picture(doubled ? ":/tavrolin/splash@2x.png" : ":/tavrolin/splash.png");
    if (doubled && !picture.isNull())
        picture.setDevicePixelRatio(2.0);
    if (picture.isNull()) {
        picture = QPixmap(440, 169);
        picture.fill(QColor(192, 192, 192));
    }
    return picture;
}
