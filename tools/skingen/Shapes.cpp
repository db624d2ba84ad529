/*
 * Drawing helpers that paint raised and recessed bodies onto a painter the caller supplies. Every
 * helper except FillGradient saves the painter before changing pen, brush or antialiasing and
 * restores it at the end, so its settings never reach the caller. Wells stack three shapes: a
 * light one pushed down-right, a dark one pushed up-left, then the fill on top. Keys draw a drop
 * shadow, a border, a gradient face and a highlight line. Pressed keys are shifted down, darkened
 * a little, and drawn without shadow or highlight.
 */
#include "Shapes.h"

#include <QLinearGradient>
#include <QPainterPath>

namespace skin {

void FillGradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(r, gradient);
}

void Well(QPainter& p, const QRectF& inner, qreal radius, const QColor& fill) {
    p.save();
    // Antialiasing is on only when the corners are rounded, so a square well keeps pixel-sharp
    // edges.
    p.setRenderHint(QPainter::Antialiasing, radius > 0);
    p.setPen(Qt::NoPen);
    // The dark rect is drawn after this one and covers it everywhere except a strip along the
    // right and bottom. For inner x 10..30, the light rect spans 9..32 and the dark one 8..31, so
    // only 31..32 stays light.
    const QRectF lower = inner.adjusted(-1, -1, 2, 2);
    p.setBrush(palette::kWellLight);
    p.drawRoundedRect(lower, radius + 1, radius + 1);
    const QRectF upper = inner.adjusted(-2, -2, 1, 1);
    p.setBrush(palette::kWellShadow);
    p.drawRoundedRect(upper, radius + 1, radius + 1);
    p.setBrush(fill);
    p.drawRoundedRect(inner, radius, radius);
    p.restore();
}

void RoundWell(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::kWellLight);
    // Same layering as Well, with the two rims offset half a pixel each way from the centre.
    p.drawEllipse(centre + QPointF(0.5, 0.5), radius + 1.5, radius + 1.5);
    p.setBrush(palette::kWellShadow);
    p.drawEllipse(centre - QPointF(0.5, 0.5), radius + 1.5, radius + 1.5);
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.restore();
}

void Groove(QPainter& p, const QPointF& from, const QPointF& to) {
    p.save();
    // Only equal y counts as horizontal; any other line gets its light edge one pixel to the right
    // instead of below.
    const bool horizontal = from.y() == to.y();
    const QPointF step = horizontal ? QPointF(0, 1) : QPointF(1, 0);
    p.setPen(QPen(palette::kWellShadow, 1));
    p.drawLine(from, to);
    p.setPen(QPen(palette::kWellLight.darker(130), 1));
    p.drawLine(from + step, to + step);
    p.restore();
}

void Key(QPainter& p, const QRectF& r, qreal radius, const KeyLook& look, bool pressed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The bottom pixel is kept free for the one-pixel drop, whether that is the shadow or the
    // pressed body, so nothing is drawn outside r.
    QRectF body = r.adjusted(0, 0, 0, -1);
    if (pressed) {
        body.translate(0, 1);
    } else {
        // Shadow under the key.
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawRoundedRect(body.translated(0, 1), radius, radius);
    }
    p.setBrush(look.border);
    p.drawRoundedRect(body, radius, radius);
    const QRectF face = body.adjusted(1, 1, -1, -1);
    QLinearGradient gradient(face.topLeft(), face.bottomLeft());
    gradient.setColorAt(0, pressed ? look.top.darker(112) : look.top);
    gradient.setColorAt(1, pressed ? look.bottom.darker(108) : look.bottom);
    p.setBrush(gradient);
    p.drawRoundedRect(face, radius - 1, radius - 1);
    if (!pressed) {
        p.setPen(QPen(look.highlight, 1));
        p.setBrush(Qt::NoBrush);
        // The half-pixel offset centres the 1-pixel pen on the face's top row. Insetting by radius
        // - 1 keeps the line off the rounded corners.
        const qreal y = face.top() + 0.5;
        p.drawLine(QPointF(face.left() + radius - 1, y), QPointF(face.right() - radius + 1, y));
    }
    p.restore();
}

void RoundKey(QPainter& p, const QPointF& centre, qreal radius, const KeyLook& look, bool pressed) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QPointF c = centre;
    if (pressed) {
        // A round key sinks only half a pixel when pressed, where Key moves a whole pixel.
        c += QPointF(0, 0.5);
    } else {
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawEllipse(c + QPointF(0, 1), radius, radius);
    }
    p.setBrush(look.border);
    p.drawEllipse(c, radius, radius);
    const qreal inner = radius - 1;
    QLinearGradient gradient(c - QPointF(0, inner), c + QPointF(0, inner));
    gradient.setColorAt(0, pressed ? look.top.darker(112) : look.top);
    gradient.setColorAt(1, pressed ? look.bottom.darker(108) : look.bottom);
    p.setBrush(gradient);
    p.drawEllipse(c, inner, inner);
    if (!pressed) {
        p.setPen(QPen(look.highlight, 1));
        p.setBrush(Qt::NoBrush);
        const QRectF arc(c.x() - inner + 0.5, c.y() - inner + 0.5, 2 * inner - 1, 2 * inner - 1);
        // Angles are in sixteenths of a degree: the arc starts at 50° and spans 80°, so it runs
        // from 50° to 130°, centred on the top of the face.
        p.drawArc(arc, 50 * 16, 80 * 16);
    }
    p.restore();
}

} // namespace skin
