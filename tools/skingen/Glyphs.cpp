/*
 * Draws every key and panel symbol as vector shapes on a caller's QPainter, taking a position or
 * box, sizes and colours, and scaling most proportions from the given radius or rectangle. Each
 * drawing function except Number opens a Painting guard, so pen, brush and antialiasing changes
 * are undone on return and never leak into the caller's later drawing. Composite symbols are built
 * from simpler ones: Number places Digit boxes side by side, CircularArrow and SkipMark add
 * Triangle heads, History wraps CircularArrow, and Monitor fills its screen with QuadPane. Each
 * nested call has its own guard, so the saves and restores stack and unwind in order.
 */
#include "Glyphs.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace skin {
namespace {

// Digit box width as a fraction of its height: at height 10 each digit is 6 wide.
constexpr qreal kDigitAspect = 0.6;
// Space between digits as a fraction of a digit's width: at height 10 the gap is 6 * 0.35 = 2.1.
constexpr qreal kDigitGap = 0.35;

// Round caps and joins soften the corners of digit polylines and the ends of thin strokes such as
// clock hands.
QPen RoundPen(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Saves the painter's state and turns on antialiasing when built, and restores the state when it
// leaves scope; the referenced painter must outlive the guard.
struct Painting {
    explicit Painting(QPainter& painter) : p(painter) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
    }
    ~Painting() { p.restore(); }
    QPainter& p;
};

} // namespace

void Triangle(QPainter& p, const QPointF& c, qreal size, qreal angleDeg, const QColor& colour,
              qreal breadth) {
    Painting guard(p);
    // Pointing right, its centroid on c.
    const qreal half = size * breadth / 2;
    QPolygonF shape;
    // The tip lies 0.6 * size ahead of the origin and the base 0.4 * size behind it, so the length
    // is size; the base is size * breadth wide.
    shape << QPointF(size * 0.6, 0) << QPointF(-size * 0.4, -half) << QPointF(-size * 0.4, half);
    // Translating and then rotating the transform turns the shape about its own origin first and
    // then moves it to c. Because screen y points down, an angle of 90 points the tip straight
    // down.
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotate(angleDeg);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(t.map(shape));
}

// Draws seven-segment-like digits as polylines through the box's corners and the midpoints of its
// sides, so every digit fills the same box.
void Digit(QPainter& p, int digit, const QRectF& box, qreal width, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    const qreal l = box.left();
    const qreal r = box.right();
    const qreal t = box.top();
    const qreal b = box.bottom();
    const qreal m = (t + b) / 2;
    const QPointF tl(l, t), tr(r, t), ml(l, m), mr(r, m), bl(l, b), br(r, b);
    std::vector<std::vector<QPointF>> strokes;
    switch (digit) {
    case 0:
        strokes = {{tl, tr, br, bl, tl}};
        break;
    case 1: {
        const qreal x = (l + r) / 2;
        // The 1 has a flag running from the top down-left by 0.4 of the box width and 18% of its
        // height, then a straight stem.
        strokes = {{QPointF(x - (r - l) * 0.4, t + (b - t) * 0.18), QPointF(x, t), QPointF(x, b)}};
        break;
    }
    case 2:
        strokes = {{tl, tr, mr, ml, bl, br}};
        break;
    case 3:
        strokes = {{tl, tr, br, bl}, {ml, mr}};
        break;
    case 4:
        strokes = {{tl, ml, mr}, {tr, br}};
        break;
    case 5:
        strokes = {{tr, tl, ml, mr, br, bl}};
        break;
    case 6:
        strokes = {{tr, tl, bl, br, mr, ml}};
        break;
    case 7:
        strokes = {{tl, tr, br}};
        break;
    case 8:
        strokes = {{tl, tr, br, bl, tl}, {ml, mr}};
        break;
    // The 9 shape is also drawn for any value outside 0 to 8.
    default:
        strokes = {{mr, ml, tl, tr, br, bl}};
        break;
    }
    // Each stroke is a separate polyline, so the middle bar of 3 or 8 does not join the outline.
    for (const auto& stroke : strokes) {
        p.drawPolyline(stroke.data(), static_cast<int>(stroke.size()));
    }
}

// n characters each w wide plus n - 1 gaps. For example, 42 at height 10 gives 2 * 6 + 1 * 6 *
// 0.35 = 14.1, and 0 gives 6. The pen width is not included, so strokes reach half a pen width
// beyond this.
qreal NumberWidth(int number, qreal height) {
    const std::string text = std::to_string(number);
    const qreal w = height * kDigitAspect;
    return static_cast<qreal>(text.size()) * w +
           static_cast<qreal>(text.size() - 1) * w * kDigitGap;
}

// height sets the digit box and width sets the stroke thickness. Each digit's box starts w * (1 +
// kDigitGap) after the previous one, so the returned NumberWidth spans from the first box's left
// edge to the last box's right edge.
qreal Number(QPainter& p, int number, const QPointF& topLeft, qreal height, qreal width,
             const QColor& colour) {
    const std::string text = std::to_string(number);
    const qreal w = height * kDigitAspect;
    qreal x = topLeft.x();
    for (const char ch : text) {
        Digit(p, ch - '0', QRectF(x, topLeft.y(), w, height), width, colour);
        x += w * (1 + kDigitGap);
    }
    return NumberWidth(number, height);
}

void Plus(QPainter& p, const QPointF& c, qreal half, qreal width, const QColor& colour) {
    Painting guard(p);
    // Flat caps end each arm exactly half from c, so the plus spans 2 * half in each direction.
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

void Minus(QPainter& p, const QPointF& c, qreal half, qreal width, const QColor& colour) {
    Painting guard(p);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
}

void SinglePane(QPainter& p, const QRectF& r, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(r, 1.5, 1.5);
}

void QuadPane(QPainter& p, const QRectF& r, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal gap = 2;
    // Splits r into a 2x2 grid with a 2-pixel gap: a 28-wide rectangle gives cells 13 + 2 + 13.
    const qreal w = (r.width() - gap) / 2;
    const qreal h = (r.height() - gap) / 2;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col) {
            p.drawRoundedRect(QRectF(r.left() + col * (w + gap), r.top() + row * (h + gap), w, h),
                              1, 1);
        }
    }
}

void CircularArrow(QPainter& p, const QPointF& c, qreal radius, qreal width, bool clockwise,
                   const QColor& colour) {
    Painting guard(p);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // An open ring whose head sits near the top, pointing along the travel into the gap.
    const qreal endDeg = clockwise ? 100 : 80;
    const qreal spanDeg = clockwise ? -280 : 280;
    p.drawArc(circle, static_cast<int>((endDeg - spanDeg) * 16), static_cast<int>(spanDeg * 16));
    const qreal rad = endDeg * std::numbers::pi / 180;
    // The sine is subtracted because screen y grows downwards.
    const QPointF tip(c.x() + radius * std::cos(rad), c.y() - radius * std::sin(rad));
    const qreal sign = clockwise ? 1 : -1;
    // The direction of travel along the circle at the end point, turned into Triangle's screen
    // angle. Clockwise at 100 degrees gives atan2(-0.17, 0.98), about -10, which points right and
    // slightly up into the opening.
    const qreal heading =
        std::atan2(sign * std::cos(rad), sign * std::sin(rad)) * 180 / std::numbers::pi;
    Triangle(p, tip, width * 3.2, heading, colour);
}

void Power(QPainter& p, const QPointF& c, qreal radius, qreal width, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    const QRectF circle(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
    // The ring starts at 125 degrees and sweeps 290, ending at 55, which leaves a 70-degree gap
    // centred on the top for the stem.
    p.drawArc(circle, 125 * 16, 290 * 16);
    // The stem starts 0.4 pen widths above the ring and stops just above the centre, so it crosses
    // the gap.
    p.drawLine(QPointF(c.x(), c.y() - radius - width * 0.4), QPointF(c.x(), c.y() - radius * 0.1));
}

void Camera(QPainter& p, const QRectF& body, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // Box camera on a short mount, lens to the right.
    const qreal h = body.height();
    const QRectF box(body.left(), body.top() + h * 0.1, body.width() * 0.72, h * 0.62);
    p.drawRoundedRect(box, h * 0.1, h * 0.1);
    QPolygonF lens;
    lens << QPointF(box.right(), box.top() + box.height() * 0.3)
         << QPointF(body.right(), box.top() - h * 0.02)
         << QPointF(body.right(), box.bottom() + h * 0.02)
         << QPointF(box.right(), box.bottom() - box.height() * 0.3);
    p.drawPolygon(lens);
    const qreal mx = box.left() + box.width() * 0.35;
    p.drawRect(QRectF(mx - h * 0.07, box.bottom(), h * 0.14, h * 0.2));
    p.drawRect(QRectF(mx - h * 0.3, body.bottom() - h * 0.1, h * 0.6, h * 0.1));
}

void Waves(QPainter& p, const QPointF& origin, int count, qreal width, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    for (int i = 1; i <= count; ++i) {
        // Arc radii grow by a fixed 3.5 pixels per wave whatever the width; each arc spans -45 to
        // +45 degrees, so the arcs open to the right. A count of 0 or less draws nothing.
        const qreal r = 3.5 * i;
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

void Gear(QPainter& p, const QPointF& c, qreal radius, const QColor& colour, const QColor& hole) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    constexpr int kTeeth = 8;
    QPolygonF outline;
    // 32 vertices 11.25 degrees apart: two on the outer radius, then two on the 0.74 inner radius,
    // repeated, giving 8 teeth. The half-step offset centres the first tooth on three o'clock.
    for (int i = 0; i < kTeeth * 4; ++i) {
        const qreal a = (i * 360.0 / (kTeeth * 4) - 360.0 / (kTeeth * 8)) * std::numbers::pi / 180;
        const bool tooth = (i % 4) < 2;
        const qreal r = tooth ? radius : radius * 0.74;
        outline << QPointF(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
    p.drawPolygon(outline);
    // The hole is painted over in the second colour, not cut out of the gear.
    p.setBrush(hole);
    p.drawEllipse(c, radius * 0.32, radius * 0.32);
}

void Clock(QPainter& p, const QPointF& c, qreal radius, qreal width, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, radius, radius);
    // Long hand straight up; the short hand points to the lower right.
    p.drawLine(c, QPointF(c.x(), c.y() - radius * 0.62));
    p.drawLine(c, QPointF(c.x() + radius * 0.45, c.y() + radius * 0.2));
}

void History(QPainter& p, const QPointF& c, qreal radius, const QColor& colour) {
    // CircularArrow is called before this function's own guard and restores the painter itself.
    // The pen widths have floors, so small symbols stay visible: radius 6 gives 0.96, which is
    // raised to 1.4.
    CircularArrow(p, c, radius, std::max<qreal>(1.4, radius * 0.16), false, colour);
    Painting guard(p);
    p.setPen(RoundPen(colour, std::max<qreal>(1.2, radius * 0.14)));
    p.drawLine(c, QPointF(c.x(), c.y() - radius * 0.55));
    p.drawLine(c, QPointF(c.x() + radius * 0.4, c.y() + radius * 0.25));
}

void Chain(QPainter& p, const QRectF& r, bool broken, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    const qreal h = r.height() * 0.5;
    const qreal w = r.width() * 0.42;
    const qreal y = r.center().y() - h / 2;
    // When broken, each link moves outward by 10% of the width, so the links reach past r on both
    // sides.
    const qreal shift = broken ? r.width() * 0.1 : 0;
    // Two links overlapping in the middle; broken, they are pulled apart with a spark.
    p.drawRoundedRect(QRectF(r.left() - shift, y, w, h), h / 2, h / 2);
    p.drawRoundedRect(QRectF(r.right() - w + shift, y, w, h), h / 2, h / 2);
    if (broken) {
        p.setPen(RoundPen(colour, 1.3));
        const QPointF m = r.center();
        p.drawLine(m + QPointF(0, -h * 0.9), m + QPointF(0, -h * 0.5));
        p.drawLine(m + QPointF(0, h * 0.5), m + QPointF(0, h * 0.9));
    } else {
        // When not broken, a bar joins the two links across the middle.
        p.drawLine(QPointF(r.left() + w * 0.6, r.center().y()),
                   QPointF(r.right() - w * 0.6, r.center().y()));
    }
}

void Magnifier(QPainter& p, const QPointF& c, qreal radius, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, 1.6));
    p.setBrush(Qt::NoBrush);
    // The lens sits up-left of c so the handle can run down-right within the radius.
    const QPointF lens = c - QPointF(radius * 0.25, radius * 0.25);
    const qreal r = radius * 0.62;
    p.drawEllipse(lens, r, r);
    p.setPen(RoundPen(colour, 2.2));
    // 0.72 of the lens radius along both axes lands close to the rim at 45 degrees, where the
    // handle starts.
    const qreal d = r * 0.72;
    p.drawLine(lens + QPointF(d, d), c + QPointF(radius * 0.85, radius * 0.85));
}

void FocusMark(QPainter& p, const QRectF& r, const QColor& colour) {
    Painting guard(p);
    p.setPen(RoundPen(colour, 1.4));
    p.setBrush(Qt::NoBrush);
    // Each bracket arm is 30% of the shorter side; dirs turn the arms inward from every corner.
    const qreal a = std::min(r.width(), r.height()) * 0.3;
    const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
    const QPointF dirs[4] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QPointF k = corners[i];
        p.drawLine(k, k + QPointF(dirs[i].x() * a, 0));
        p.drawLine(k, k + QPointF(0, dirs[i].y() * a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(r.center(), a * 0.45, a * 0.45);
}

void Floppy(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The top-right corner is clipped by 22% of the width.
    const qreal corner = r.width() * 0.22;
    QPolygonF body;
    body << r.topLeft() << QPointF(r.right() - corner, r.top())
         << QPointF(r.right(), r.top() + corner) << r.bottomRight() << r.bottomLeft();
    p.drawPolygon(body);
    p.setBrush(cut);
    p.drawRect(QRectF(r.left() + r.width() * 0.22, r.top() + 1, r.width() * 0.5, r.height() * 0.3));
    p.drawRoundedRect(QRectF(r.left() + r.width() * 0.16, r.top() + r.height() * 0.55,
                             r.width() * 0.68, r.height() * 0.35),
                      1, 1);
    // A bar in the body colour is painted over the shutter cut.
    p.setBrush(colour);
    p.drawRect(
        QRectF(r.left() + r.width() * 0.52, r.top() + 2, r.width() * 0.12, r.height() * 0.2));
}

void Printer(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal w = r.width();
    const qreal h = r.height();
    // Later rectangles paint over earlier ones: the paper slot is cut through the body, then the
    // sheet covers it, then text lines are cut into the sheet.
    p.drawRect(QRectF(r.left() + w * 0.22, r.top(), w * 0.56, h * 0.3));
    p.drawRoundedRect(QRectF(r.left(), r.top() + h * 0.3, w, h * 0.45), 2, 2);
    p.setBrush(cut);
    p.drawRect(QRectF(r.left() + w * 0.16, r.top() + h * 0.62, w * 0.68, h * 0.08));
    p.setBrush(colour);
    p.drawRect(QRectF(r.left() + w * 0.22, r.top() + h * 0.66, w * 0.56, h * 0.34));
    p.setBrush(cut);
    p.drawRect(QRectF(r.left() + w * 0.3, r.top() + h * 0.78, w * 0.4, h * 0.06));
    p.drawRect(QRectF(r.left() + w * 0.3, r.top() + h * 0.9, w * 0.3, h * 0.05));
}

void Bell(QPainter& p, const QRectF& r, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const qreal w = r.width();
    const qreal h = r.height();
    // Quadratic curves flare the rim outward and the cubic closes the dome; a clapper ellipse is
    // drawn below and a knob on top.
    QPainterPath bell;
    bell.moveTo(r.left(), r.top() + h * 0.78);
    bell.quadTo(r.left() + w * 0.16, r.top() + h * 0.64, r.left() + w * 0.16, r.top() + h * 0.42);
    bell.cubicTo(r.left() + w * 0.16, r.top() + h * 0.08, r.right() - w * 0.16, r.top() + h * 0.08,
                 r.right() - w * 0.16, r.top() + h * 0.42);
    bell.quadTo(r.right() - w * 0.16, r.top() + h * 0.64, r.right(), r.top() + h * 0.78);
    bell.closeSubpath();
    p.drawPath(bell);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.88), w * 0.12, h * 0.1);
    p.drawEllipse(QPointF(r.center().x(), r.top() + h * 0.07), w * 0.07, h * 0.07);
}

void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setBrush(cut);
    const qreal hole = r.height() * 0.14;
    const int holes = 4;
    // Four sprocket holes per edge, each centred in a quarter of the width, with two picture
    // frames between the rows.
    const qreal step = r.width() / holes;
    for (int i = 0; i < holes; ++i) {
        const qreal x = r.left() + step * i + (step - hole) / 2;
        p.drawRect(QRectF(x, r.top() + hole * 0.5, hole, hole));
        p.drawRect(QRectF(x, r.bottom() - hole * 1.5, hole, hole));
    }
    p.drawRect(
        QRectF(r.left() + 2, r.top() + hole * 2.2, r.width() / 2 - 3, r.height() - hole * 4.4));
    p.drawRect(QRectF(r.center().x() + 1, r.top() + hole * 2.2, r.width() / 2 - 3,
                      r.height() - hole * 4.4));
}

void Monitor(QPainter& p, const QRectF& r, const QColor& frame, const QColor& screen,
             const QColor& panes) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(frame);
    const qreal h = r.height();
    // The bezel takes 74% of the height, the neck 16% and the foot 10%, together filling r.
    const QRectF bezel(r.left(), r.top(), r.width(), h * 0.74);
    p.drawRoundedRect(bezel, 2.5, 2.5);
    p.drawRect(
        QRectF(r.center().x() - r.width() * 0.07, bezel.bottom(), r.width() * 0.14, h * 0.16));
    p.drawRoundedRect(
        QRectF(r.center().x() - r.width() * 0.26, r.bottom() - h * 0.1, r.width() * 0.52, h * 0.1),
        1, 1);
    // The screen is inset 3 pixels inside the bezel, and the panes a further 2.
    const QRectF inner = bezel.adjusted(3, 3, -3, -3);
    p.setBrush(screen);
    p.drawRect(inner);
    QuadPane(p, inner.adjusted(2, 2, -2, -2), panes);
}

void SkipMark(QPainter& p, const QPointF& c, qreal size, bool atStart, const QColor& colour) {
    Painting guard(p);
    const qreal half = size / 2;
    const qreal dir = atStart ? -1 : 1;
    const qreal bar = size * 0.16;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    // The bar sits at the outer edge on the side of travel: at c.x - half going to the start, or
    // ending at c.x + half going to the end.
    p.drawRect(
        QRectF(c.x() + dir * half - (atStart ? 0 : bar), c.y() - half * 0.8, bar, half * 1.6));
    // Both triangles point towards the bar (180 is left), one placed beside the centre and one on
    // the opposite side of it.
    const qreal angle = atStart ? 180 : 0;
    Triangle(p, QPointF(c.x() - dir * half * 0.45, c.y()), size * 0.5, angle, colour);
    Triangle(p, QPointF(c.x() + dir * half * 0.1, c.y()), size * 0.5, angle, colour);
}

void StopMark(QPainter& p, const QPointF& c, qreal size, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(c.x() - size / 2, c.y() - size / 2, size, size), 1.5, 1.5);
}

void Dot(QPainter& p, const QPointF& c, qreal radius, const QColor& colour) {
    Painting guard(p);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(c, radius, radius);
}

void Lens(QPainter& p, const QPointF& c, qreal radius, const QColor& ring, const QColor& iris) {
    Painting guard(p);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ring, std::max<qreal>(1.5, radius * 0.12)));
    p.drawEllipse(c, radius, radius);
    // The inner ring is a darker shade of the ring colour; the highlight is a fixed
    // half-transparent white spot up-left of the centre.
    p.setPen(QPen(ring.darker(140), std::max<qreal>(1, radius * 0.08)));
    p.drawEllipse(c, radius * 0.68, radius * 0.68);
    p.setPen(Qt::NoPen);
    p.setBrush(iris);
    p.drawEllipse(c, radius * 0.4, radius * 0.4);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(c - QPointF(radius * 0.14, radius * 0.14), radius * 0.1, radius * 0.1);
}

} // namespace skin
