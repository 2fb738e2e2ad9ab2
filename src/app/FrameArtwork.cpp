// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FrameArtwork.h"

#include <QColor>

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
    if (index < 0 || index >= kToolbarImageCount || strip.isNull())
        return {};
    return QIcon(
        strip.copy(index * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight));
}

QIcon ProgramIcon() {
    EnsureFrameResources();
    return QIcon(":/tavrolin/icons/tavrolin.png");
}

QPixmap SplashPicture() {
    EnsureFrameResources();
    QPixmap picture(":/tavrolin/splash.png");
    if (picture.isNull()) {
        picture = QPixmap(440, 169);
        picture.fill(QColor(192, 192, 192));
    }
    return picture;
}
