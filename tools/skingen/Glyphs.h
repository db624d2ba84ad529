#pragma once
// The symbols on keys and beside them. Everything is drawn with paths, no fonts, so the skins
// come out the same on every machine.

#include <QColor>
#include <QPainter>
#include <QPointF>
#include <QRectF>

namespace skin {

// A filled triangle centred on c pointing at angleDeg (0 right, 90 down), size its length; its
// width is size times breadth.
void Triangle(QPainter& p, const QPointF& c, qreal size, qreal angleDeg, const QColor& colour,
              qreal breadth = 1.0);
// A digit in the box, drawn with strokes of the given width.
void Digit(QPainter& p, int digit, const QRectF& box, qreal width, const QColor& colour);
// A number left to right from topLeft; returns its width.
qreal Number(QPainter& p, int number, const QPointF& topLeft, qreal height, qreal width,
             const QColor& colour);
qreal NumberWidth(int number, qreal height);
void Plus(QPainter& p, const QPointF& c, qreal half, qreal width, const QColor& colour);
void Minus(QPainter& p, const QPointF& c, qreal half, qreal width, const QColor& colour);
void SinglePane(QPainter& p, const QRectF& r, const QColor& colour);
void QuadPane(QPainter& p, const QRectF& r, const QColor& colour);
// A circular arrow around c.
void CircularArrow(QPainter& p, const QPointF& c, qreal radius, qreal width, bool clockwise,
                   const QColor& colour);
void Power(QPainter& p, const QPointF& c, qreal radius, qreal width, const QColor& colour);
void Camera(QPainter& p, const QRectF& body, const QColor& colour);
// Sound-wave arcs to the right of origin.
void Waves(QPainter& p, const QPointF& origin, int count, qreal width, const QColor& colour);
void Gear(QPainter& p, const QPointF& c, qreal radius, const QColor& colour, const QColor& hole);
void Clock(QPainter& p, const QPointF& c, qreal radius, qreal width, const QColor& colour);
// A clock face inside a counter-clockwise arrow: looking back in time.
void History(QPainter& p, const QPointF& c, qreal radius, const QColor& colour);
void Chain(QPainter& p, const QRectF& r, bool broken, const QColor& colour);
void Magnifier(QPainter& p, const QPointF& c, qreal radius, const QColor& colour);
void FocusMark(QPainter& p, const QRectF& r, const QColor& colour);
void Floppy(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut);
void Printer(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut);
void Bell(QPainter& p, const QRectF& r, const QColor& colour);
void FilmStrip(QPainter& p, const QRectF& r, const QColor& colour, const QColor& cut);
// A display with a 2x2 picture grid: the live monitor.
void Monitor(QPainter& p, const QRectF& r, const QColor& frame, const QColor& screen,
             const QColor& panes);
// A bar with a double triangle: to the first (atStart) or the last moment.
void SkipMark(QPainter& p, const QPointF& c, qreal size, bool atStart, const QColor& colour);
void StopMark(QPainter& p, const QPointF& c, qreal size, const QColor& colour);
void Dot(QPainter& p, const QPointF& c, qreal radius, const QColor& colour);
// Concentric rings: the lens emblem of the console.
void Lens(QPainter& p, const QPointF& c, qreal radius, const QColor& ring, const QColor& iris);

} // namespace skin
