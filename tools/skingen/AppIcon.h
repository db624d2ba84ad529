#pragma once
// The program's icon for menus and task bars: one set of shapes, drawn as a picture of any size
// and written as SVG, so every size shows the same thing.

#include <QByteArray>
#include <QImage>

namespace skin {

// A square picture with a transparent surround.
QImage AppIcon(int size);
QByteArray AppIconSvg();

} // namespace skin
