#pragma once
// Platform-internal: texts drawn once and kept. A window that writes the same caption over and
// over (a picture's time with every picture) then copies its pixels instead of shaping and
// laying out the text again each time.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

#include <optional>

namespace platform {

// Draws `text` into `box` of the target as one QPainter::drawText with these flags would, the
// background of the text's bounds filled first when given, clipped to the box when `clip` is
// set, the text without antialiasing. Returns the text's bounds.
QRect DrawTextStamp(QImage& target, const QRect& box, int flags, const QString& text,
                    const QFont& font, QRgb pen, std::optional<QRgb> background, bool clip);

} // namespace platform
