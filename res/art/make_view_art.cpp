// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the record status icons (104-107) and the wizard pictures (128-131) into res/.
// Run by scripts/make-artwork.sh; the PNG files it writes are kept in res/.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>

namespace {

const QColor kWhite(255, 255, 255);
const QColor kGreen(0, 128, 0);
const QColor kDarkRed(128, 0, 0);
const QColor kRed(255, 0, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

QImage Blank(int w, int h, const QColor& fill) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(fill);
    return img;
}

QImage StatusIcon(int id) {
    QImage img = Blank(14, 14, kWhite);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    switch (id) {
        case 105: {  // check mark
            QPen pen(kGreen, 2);
            p.setPen(pen);
            p.drawLine(2, 7, 5, 10);
            p.drawLine(5, 10, 11, 3);
            break;
        }
        case 106: {  // cross
            QPen pen(kDarkRed, 2);
            p.setPen(pen);
            p.drawLine(3, 3, 10, 10);
            p.drawLine(10, 3, 3, 10);
            break;
        }
        case 107:  // paused: red disc, dark red rim
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kDarkRed, 1.5));
            p.setBrush(kRed);
            p.drawEllipse(QRectF(2.5, 2.5, 9, 9));
            break;
        default:
            break;
    }
    return img;
}

// An envelope with a sheet partly out of it.
void DrawEnvelope(QPainter& p, const QRect& r, const QColor& body) {
    p.setPen(QPen(kBlack, 1));
    p.setBrush(body);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.center());
    p.drawLine(r.topRight(), r.center());
}

// A sheet of paper with ruled lines.
void DrawSheet(QPainter& p, const QRect& r, const QColor& ink) {
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawRect(r);
    p.setPen(QPen(ink, 1));
    for (int y = r.top() + 8; y < r.bottom() - 4; y += 6)
        p.drawLine(r.left() + 5, y, r.right() - 5 - ((y / 6) % 3) * 6, y);
}

// A table of rows, the first highlighted as headings.
void DrawTable(QPainter& p, const QRect& r) {
    p.setPen(QPen(kBlack, 1));
    p.setBrush(kWhite);
    p.drawRect(r);
    p.fillRect(QRect(r.left() + 1, r.top() + 1, r.width() - 1, 10), kGrey);
    p.setPen(QPen(kDarkGrey, 1));
    for (int y = r.top() + 11; y < r.bottom(); y += 9)
        p.drawLine(r.left() + 1, y, r.right(), y);
    for (int x = r.left() + 28; x < r.right(); x += 28)
        p.drawLine(x, r.top() + 1, x, r.bottom());
}

QImage WizardPicture(int id) {
    QImage img = Blank(150, 185, kTeal);
    QPainter p(&img);
    // A shared backdrop: a desk in perspective.
    p.fillRect(QRect(0, 130, 150, 55), kDarkGrey);
    p.setPen(QPen(kBlack, 1));
    p.drawLine(0, 130, 149, 130);
    switch (id) {
        case 128:  // message
            DrawSheet(p, QRect(28, 22, 80, 104), kNavy);
            p.setPen(QPen(kNavy, 3));
            p.drawLine(96, 118, 128, 60);
            p.setPen(QPen(kYellow, 3));
            p.drawLine(128, 60, 132, 52);
            DrawEnvelope(p, QRect(70, 138, 56, 34), kWhite);
            break;
        case 129:  // mailing list
            DrawTable(p, QRect(15, 22, 120, 100));
            DrawEnvelope(p, QRect(20, 140, 36, 24), kWhite);
            DrawEnvelope(p, QRect(60, 145, 36, 24), kWhite);
            DrawEnvelope(p, QRect(100, 140, 36, 24), kWhite);
            break;
        case 131: {  // e-mail field
            DrawTable(p, QRect(15, 22, 120, 100));
            p.setPen(QPen(kRed, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(43, 23, 28, 98));
            p.setPen(QPen(kBlack, 1));
            p.setBrush(kYellow);
            QPainterPath arrow;
            arrow.moveTo(57, 128);
            arrow.lineTo(47, 150);
            arrow.lineTo(54, 150);
            arrow.lineTo(54, 172);
            arrow.lineTo(60, 172);
            arrow.lineTo(60, 150);
            arrow.lineTo(67, 150);
            arrow.closeSubpath();
            p.drawPath(arrow);
            DrawEnvelope(p, QRect(84, 142, 46, 30), kWhite);
            break;
        }
        case 130: {  // finish: a stack of envelopes and a check mark
            for (int i = 0; i < 4; ++i)
                DrawEnvelope(p, QRect(25 + i * 6, 96 - i * 18, 90, 54), kWhite);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(kGreen, 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(40, 150, 62, 170);
            p.drawLine(62, 170, 118, 120);
            break;
        }
        default:
            break;
    }
    return img;
}

bool Save(const QImage& img, const QString& path) {
    // 16 colours, like the bitmaps they stand in for.
    QImage indexed = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    if (!indexed.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_view_art RESDIR\n");
        return 2;
    }
    const QString res = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    for (int id = 104; id <= 107; ++id)
        ok &= Save(StatusIcon(id), res + QStringLiteral("/status/%1.png").arg(id));
    for (int id = 128; id <= 131; ++id)
        ok &= Save(WizardPicture(id), res + QStringLiteral("/wizard/%1.png").arg(id));
    return ok ? 0 : 1;
}
