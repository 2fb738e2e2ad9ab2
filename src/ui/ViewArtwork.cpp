// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ViewArtwork.h"

#include <QBitmap>
#include <QColor>
#include <QFont>
#include <QMap>
#include <QPainter>

#include "project/RecordStatus.h"

// Outside any namespace: the resource's registration function is a global one.
static void EnsureResources() {
    // The resources live in a static library: registering them here also keeps the linker
    // from dropping them.
    static const bool registered = [] {
        Q_INIT_RESOURCE(views);
        return true;
    }();
    (void)registered;
}

namespace {

QPixmap UnknownStatusIcon() {
    QPixmap pixmap(kStatusIconSize, kStatusIconSize);
    pixmap.fill(QColor(255, 255, 255));
    QPainter painter(&pixmap);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(1, 1, kStatusIconSize - 3, kStatusIconSize - 3);
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, kStatusIconSize, kStatusIconSize), Qt::AlignCenter,
                     QStringLiteral("?"));
    return pixmap;
}

QPixmap LoadOr(const QString& path, QSize size) {
    EnsureResources();
    QPixmap pixmap(path);
    if (pixmap.isNull()) {
        pixmap = QPixmap(size);
        pixmap.fill(QColor(192, 192, 192));
    }
    return pixmap;
}

}  // namespace

const QPixmap& StatusIcon(int status) {
    static QMap<int, QPixmap> cache;
    const bool known = status >= StatusNone && status <= StatusPaused;
    const int key = known ? status : -1;
    auto it = cache.find(key);
    if (it == cache.end()) {
        QPixmap pixmap = known ? LoadOr(QStringLiteral(":/views/status/%1.png").arg(104 + status),
                                        QSize(kStatusIconSize, kStatusIconSize))
                               : UnknownStatusIcon();
        // The icons' white ground is the list's own: on a dark desktop it would be a white
        // square beside every record.
        if (known)
            pixmap.setMask(pixmap.createMaskFromColor(QColor(255, 255, 255)));
        it = cache.insert(key, pixmap);
    }
    return *it;
}

const QPixmap& WizardPicture(int pictureId) {
    static QMap<int, QPixmap> cache;
    const int key = (pictureId >= 128 && pictureId <= 131) ? pictureId : 0;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, LoadOr(QStringLiteral(":/views/wizard/%1.png").arg(key),
                                      QSize(kWizardPictureWidth, kWizardPictureHeight)));
    return *it;
}
