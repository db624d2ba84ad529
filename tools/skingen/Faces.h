#pragma once
// Every bitmap resource of the program, by number: the skins, the slider and the key faces.

#include <QImage>

#include <vector>

namespace skin {

struct Bitmap {
    unsigned id;
    QImage image;
};

// Faces take their background from the skins beneath their places, so keys blend into them.
std::vector<Bitmap> AllBitmaps();

} // namespace skin
