#pragma once
// The bodies the skins are built of: raised panels, recessed wells, keys.

#include "Palette.h"

#include <QPainter>
#include <QRectF>

namespace skin {

void FillGradient(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom);
// A recess in the chassis: dark upper-left edge, light lower-right edge, flat fill.
void Well(QPainter& p, const QRectF& inner, qreal radius, const QColor& fill);
// A round recess.
void RoundWell(QPainter& p, const QPointF& centre, qreal radius, const QColor& fill);
// An engraved line: a dark groove with a light lower edge.
void Groove(QPainter& p, const QPointF& from, const QPointF& to);
// A raised rounded key; pressed keys sit one pixel lower without their shine.
void Key(QPainter& p, const QRectF& r, qreal radius, const KeyLook& look, bool pressed);
// A round key.
void RoundKey(QPainter& p, const QPointF& centre, qreal radius, const KeyLook& look, bool pressed);

} // namespace skin
