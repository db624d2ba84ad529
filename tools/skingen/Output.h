#pragma once
// What the generator writes: PNG files, the contact sheet, and the C++ source that compiles the
// PNG bytes into the program.

#include "Faces.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace skin {

// 24-bit PNG bytes of an image.
QByteArray PngBytes(const QImage& image);
// Every bitmap scaled to be seen, each with its resource number under it.
QImage ContactSheet(const std::vector<Bitmap>& bitmaps);
// The registration function with every bitmap's PNG bytes.
QByteArray ResourceSource(const std::vector<Bitmap>& bitmaps);
bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace skin
