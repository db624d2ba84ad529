/*
 * Describes the icon as one list of rounded rectangles laid out on a 256-unit square, each filled
 * with a vertical two-colour gradient. AppIcon paints that list with QPainter scaled to the
 * requested size. AppIconSvg writes the same list as SVG rects, each with its own linearGradient,
 * so both outputs agree. Shapes are drawn in list order, so later ones cover earlier ones.
 */
#include "AppIcon.h"

#include "Palette.h"

#include <QLinearGradient>
#include <QPainter>

#include <vector>

namespace skin {
namespace {

// The shapes are laid out on a 256-unit square.
constexpr qreal kUnits = 256;

// A rounded rectangle (a circle when its radius is half its side) filled top to bottom.
struct Shape {
    QRectF rect;
    qreal radius;
    QColor top;
    QColor bottom;
};

// Centre (128, 107) with radius 34 gives the rect (94, 73, 68, 68) with a corner radius of 34.
Shape Circle(QPointF centre, qreal radius, const QColor& top, const QColor& bottom) {
    return {QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), radius, top,
            bottom};
}

// A graphite console with four camera screens, a lens over them and a lit status lamp.
std::vector<Shape> Shapes() {
    const QColor screenTop(0x12, 0x4a, 0x5a);
    const QColor screenBottom(0x07, 0x1f, 0x29);
    std::vector<Shape> shapes{
        {QRectF(12, 12, 232, 232), 44, QColor(0x3a, 0x43, 0x4d), palette::kChassisBottom},
        {QRectF(32, 32, 192, 150), 14, palette::kWellShadow, palette::kWellLight},
    };
    // Screens step 92 units across and 71 down, leaving 4-unit gaps between the 88 by 67 screens;
    // the lower right one starts at (130, 109).
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            shapes.push_back(
                {QRectF(38 + column * 92, 38 + row * 71, 88, 67), 8, screenTop, screenBottom});
        }
    }
    const QPointF lens(128, 107);
    shapes.push_back(Circle(lens, 34, palette::kGreyKey.highlight, palette::kGreyKey.bottom));
    shapes.push_back(Circle(lens, 24, palette::kWellFill, palette::kWellShadow));
    shapes.push_back(Circle(lens, 13, palette::kGreenKey.top, palette::kGreenKey.bottom));
    // Equal top and bottom colours give a flat white fill.
    shapes.push_back(Circle(lens + QPointF(-9, -9), 5, Qt::white, Qt::white));
    shapes.push_back(
        Circle(QPointF(56, 212), 11, palette::kGreenKey.top, palette::kGreenKey.bottom));
    shapes.push_back({QRectF(82, 206, 142, 12), 6, palette::kWellShadow, palette::kWellLight});
    return shapes;
}

QByteArray Hex(const QColor& c) {
    return c.name(QColor::HexRgb).toLatin1();
}

QByteArray Number(qreal v) {
    return QByteArray::number(v, 'g', 6);
}

} // namespace

QImage AppIcon(int size) {
    // Painting uses premultiplied alpha; the image returned below is converted to straight ARGB32.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 256 units onto size pixels, for example a factor of 0.125 for a 32-pixel icon.
    p.scale(size / kUnits, size / kUnits);
    p.setPen(Qt::NoPen);
    for (const Shape& s : Shapes()) {
        // The gradient spans the shape from its top edge to its bottom edge, as the SVG gradient's
        // y1 0 to y2 1 does over each rect's bounding box.
        QLinearGradient fill(s.rect.topLeft(), s.rect.bottomLeft());
        fill.setColorAt(0, s.top);
        fill.setColorAt(1, s.bottom);
        p.setBrush(fill);
        p.drawRoundedRect(s.rect, s.radius, s.radius);
    }
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QByteArray AppIconSvg() {
    QByteArray defs;
    QByteArray body;
    int n = 0;
    for (const Shape& s : Shapes()) {
        const QByteArray id = "g" + QByteArray::number(n++);
        defs += "  <linearGradient id=\"" + id + "\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">" +
                "<stop offset=\"0\" stop-color=\"" + Hex(s.top) + "\"/><stop offset=\"1\" " +
                "stop-color=\"" + Hex(s.bottom) + "\"/></linearGradient>\n";
        // Only rx is written; SVG then uses it for ry too, matching the equal radii given to
        // drawRoundedRect.
        body += "  <rect x=\"" + Number(s.rect.x()) + "\" y=\"" + Number(s.rect.y()) +
                "\" width=\"" + Number(s.rect.width()) + "\" height=\"" + Number(s.rect.height()) +
                "\" rx=\"" + Number(s.radius) + "\" fill=\"url(#" + id + ")\"/>\n";
    }
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
           "viewBox=\"0 0 256 256\">\n <defs>\n" +
           defs + " </defs>\n" + body + "</svg>\n";
}

} // namespace skin
