// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the program's own pictures: the toolbar strip (at 1x and 2x, on a transparent
// ground), the program icon and the project files' icon (each in the usual icon theme sizes
// and as SVG) and the start-up picture. Run by scripts/make-artwork.sh; the files it writes
// are kept in res/.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QSvgGenerator>
#include <cstdio>

namespace {

// The sixteen colours the pictures keep to.
const QColor kBlack(0, 0, 0), kDarkRed(128, 0, 0), kDarkGreen(0, 128, 0), kDarkYellow(128, 128, 0),
    kNavy(0, 0, 128), kPurple(128, 0, 128), kTeal(0, 128, 128), kGrey(192, 192, 192),
    kDarkGrey(128, 128, 128), kRed(255, 0, 0), kGreen(0, 255, 0), kYellow(255, 255, 0),
    kBlue(0, 0, 255), kMagenta(255, 0, 255), kCyan(0, 255, 255), kWhite(255, 255, 255);

QImage Indexed(const QImage& image) {
    QList<QRgb> table;
    for (const QColor& c : {kBlack, kDarkRed, kDarkGreen, kDarkYellow, kNavy, kPurple, kTeal, kGrey,
                            kDarkGrey, kRed, kGreen, kYellow, kBlue, kMagenta, kCyan, kWhite})
        table.push_back(c.rgb());
    return image.convertToFormat(QImage::Format_Indexed8, table, Qt::ThresholdDither);
}

void Pixel(QPainter& p, int x, int y, const QColor& c) {
    p.setPen(c);
    p.drawPoint(x, y);
}

void Line(QPainter& p, int x1, int y1, int x2, int y2, const QColor& c) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
}

void Envelope(QPainter& p, int x, int y) {
    p.fillRect(x + 1, y + 4, 13, 8, kWhite);
    p.setPen(kBlack);
    p.drawRect(x + 1, y + 4, 12, 8);
    Line(p, x + 1, y + 4, x + 7, y + 9, kBlack);
    Line(p, x + 13, y + 4, x + 7, y + 9, kBlack);
}

// Seven 16 x 15 images: page, folder, diskette, brackets over ABC, clip, two envelopes,
// drawn on a transparent ground so they sit on any toolbar. At scale 2 the same drawing is
// made on a grid twice as fine, with smoothed slants and a sharper "ABC", for HiDPI screens.
QImage ToolbarStrip(int scale) {
    QImage image(112 * scale, 15 * scale, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(scale, scale);
    if (scale > 1) {
        p.setRenderHint(QPainter::Antialiasing);
        // Pixel centres of the 1x grid, so lines fall on whole pixels of the fine grid too.
        p.translate(0.5 - 0.5 / scale, 0.5 - 0.5 / scale);
    }

    // Blank page with a folded corner.
    int x = 0;
    p.fillRect(x + 3, 1, 9, 13, kWhite);
    p.setPen(kBlack);
    p.drawPolyline(QPolygon({QPoint(x + 3, 1), QPoint(x + 9, 1), QPoint(x + 12, 4),
                             QPoint(x + 12, 13), QPoint(x + 3, 13), QPoint(x + 3, 1)}));
    Line(p, x + 9, 1, x + 9, 4, kBlack);
    Line(p, x + 9, 4, x + 12, 4, kBlack);

    // Opening folder.
    x = 16;
    p.fillRect(x + 1, 4, 11, 9, kDarkYellow);
    p.setPen(kBlack);
    p.drawRect(x + 1, 4, 11, 9);
    Line(p, x + 2, 3, x + 5, 3, kBlack);
    p.setBrush(kYellow);
    p.drawPolygon(
        QPolygon({QPoint(x + 3, 7), QPoint(x + 15, 7), QPoint(x + 12, 13), QPoint(x + 1, 13)}));
    p.setBrush(Qt::NoBrush);
    Line(p, x + 9, 1, x + 12, 1, kBlack);
    Line(p, x + 12, 1, x + 14, 3, kBlack);
    Pixel(p, x + 14, 4, kBlack);

    // Diskette.
    x = 32;
    p.fillRect(x + 1, 1, 13, 13, kNavy);
    p.fillRect(x + 4, 2, 7, 5, kWhite);
    p.fillRect(x + 4, 9, 7, 5, kGrey);
    p.fillRect(x + 8, 10, 2, 3, kNavy);
    p.setPen(kBlack);
    p.drawRect(x + 1, 1, 13, 13);

    // Two pairs of square brackets above ABC.
    x = 48;
    p.setPen(kNavy);
    for (int bx : {x + 1, x + 9}) {
        p.drawLine(bx, 1, bx, 6);
        p.drawLine(bx, 1, bx + 1, 1);
        p.drawLine(bx, 6, bx + 1, 6);
        p.drawLine(bx + 5, 1, bx + 5, 6);
        p.drawLine(bx + 4, 1, bx + 5, 1);
        p.drawLine(bx + 4, 6, bx + 5, 6);
    }
    QFont tiny("DejaVu Sans");
    tiny.setPixelSize(7);
    tiny.setBold(true);
    if (scale == 1)
        tiny.setStyleStrategy(QFont::NoAntialias);
    p.setFont(tiny);
    p.setPen(kBlack);
    p.drawText(QRect(x, 7, 16, 8), Qt::AlignCenter, "ABC");

    // Paper clip.
    x = 64;
    p.setPen(kBlack);
    p.drawLine(x + 5, 3, x + 5, 11);
    p.drawLine(x + 5, 11, x + 6, 12);
    p.drawLine(x + 7, 13, x + 8, 13);
    p.drawLine(x + 9, 12, x + 10, 11);
    p.drawLine(x + 10, 11, x + 10, 2);
    p.drawLine(x + 10, 2, x + 9, 1);
    p.drawLine(x + 8, 0, x + 7, 0);
    p.drawLine(x + 6, 1, x + 6, 1);
    p.drawLine(x + 7, 2, x + 7, 2);
    p.setPen(kDarkGrey);
    p.drawLine(x + 8, 3, x + 8, 10);
    p.drawLine(x + 4, 3, x + 4, 11);

    // Envelope with a green arrow.
    x = 80;
    Envelope(p, x, 0);
    p.setPen(kDarkGreen);
    p.setBrush(kGreen);
    p.drawPolygon(
        QPolygon({QPoint(x + 8, 0), QPoint(x + 12, 0), QPoint(x + 12, -1 + 1), QPoint(x + 15, 3),
                  QPoint(x + 12, 6), QPoint(x + 12, 4), QPoint(x + 8, 4)}));
    p.setBrush(Qt::NoBrush);

    // Envelope with a red dot.
    x = 96;
    Envelope(p, x, 0);
    p.setPen(kDarkRed);
    p.setBrush(kRed);
    p.drawEllipse(QPoint(x + 12, 3), 3, 3);
    p.setBrush(Qt::NoBrush);
    p.end();
    return image;
}

void DrawBigEnvelope(QPainter& p, const QRect& r) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, r.width() / 32.0));
    p.setBrush(kWhite);
    p.drawRect(r);
    QPainterPath flap;
    flap.moveTo(r.topLeft());
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.6);
    flap.lineTo(r.topRight());
    p.setBrush(Qt::NoBrush);
    p.drawPath(flap);
}

// The icon on a 128 x 128 grid; painted at any size through the painter's scale.
void DrawProgramIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    DrawBigEnvelope(p, QRect(8, 30, 100, 68));
    DrawBigEnvelope(p, QRect(20, 42, 100, 68));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QPoint(96, 34), 26, 26);
    QFont font("DejaVu Sans");
    font.setPixelSize(36);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kWhite);
    p.drawText(QRect(70, 8, 52, 52), Qt::AlignCenter, "T");
}

// The icon of a project file, on the same grid: a page with a folded corner that carries the
// program's envelope and badge, so file managers show projects as documents of the program.
void DrawProjectIcon(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kNavy, 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kWhite);
    QPainterPath page;
    page.moveTo(20, 4);
    page.lineTo(84, 4);
    page.lineTo(108, 28);
    page.lineTo(108, 124);
    page.lineTo(20, 124);
    page.closeSubpath();
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(84, 4);
    fold.lineTo(84, 28);
    fold.lineTo(108, 28);
    p.setBrush(Qt::NoBrush);
    p.drawPath(fold);
    DrawBigEnvelope(p, QRect(30, 66, 68, 46));
    p.setPen(Qt::NoPen);
    p.setBrush(kTeal);
    p.drawEllipse(QPoint(56, 40), 20, 20);
    QFont font("DejaVu Sans");
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kWhite);
    p.drawText(QRect(36, 20, 40, 40), Qt::AlignCenter, "T");
}

using IconDrawing = void (*)(QPainter&);

QImage Icon(IconDrawing draw, int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.scale(size / 128.0, size / 128.0);
    draw(p);
    return image;
}

bool WriteScalableIcon(IconDrawing draw, const QString& title, const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(128, 128));
    svg.setViewBox(QRect(0, 0, 128, 128));
    svg.setTitle(title);
    QPainter p;
    if (!p.begin(&svg))
        return false;
    draw(p);
    return p.end();
}

// The sizes icon themes look for under hicolor/NxN/apps and hicolor/NxN/mimetypes.
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// At scale 2 the same drawing in twice the pixels, for screens that double the picture.
QImage SplashPicture(int scale) {
    QImage image(440 * scale, 169 * scale, QImage::Format_RGB32);
    image.fill(kTeal);
    QPainter p(&image);
    p.scale(scale, scale);
    // A stack of letters going out.
    for (int i = 0; i < 5; ++i) {
        const QRect r(16 + i * 14, 40 + i * 10, 120, 78);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillRect(r.adjusted(4, 4, 4, 4), kNavy);
        DrawBigEnvelope(p, r);
    }
    p.setRenderHint(QPainter::Antialiasing);
    QFont title("DejaVu Serif");
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(kNavy);
    p.drawText(QRect(207, 32, 230, 70), Qt::AlignLeft | Qt::AlignVCenter, "Tavrolin");
    p.setPen(kWhite);
    p.drawText(QRect(205, 30, 230, 70), Qt::AlignLeft | Qt::AlignVCenter, "Tavrolin");
    QFont line("DejaVu Sans");
    line.setPixelSize(15);
    p.setFont(line);
    p.setPen(kYellow);
    p.drawText(QRect(212, 100, 220, 20), Qt::AlignLeft, "E-mail mail merge");
    p.setPen(kWhite);
    p.drawText(QRect(212, 124, 220, 20), Qt::AlignLeft, "Version 1.0");
    p.end();
    return Indexed(image);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_artwork RES_FOLDER\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    bool ok = ToolbarStrip(1).save(res + "/toolbar.png") &&
              ToolbarStrip(2).save(res + "/toolbar@2x.png") &&
              WriteScalableIcon(DrawProgramIcon, "Tavrolin", res + "/icons/tavrolin.svg") &&
              WriteScalableIcon(DrawProjectIcon, "Tavrolin project",
                                res + "/icons/application-x-tavrolin-project.svg") &&
              SplashPicture(1).save(res + "/splash.png") &&
              SplashPicture(2).save(res + "/splash@2x.png");
    for (int size : kIconSizes) {
        ok = ok && Icon(DrawProgramIcon, size)
                       .save(QString("%1/icons/tavrolin-%2.png").arg(res).arg(size));
        ok =
            ok &&
            Icon(DrawProjectIcon, size)
                .save(QString("%1/icons/application-x-tavrolin-project-%2.png").arg(res).arg(size));
    }
    return ok ? 0 : 1;
}
