// Generates the program's skin bitmaps from code, so every pixel can be rebuilt:
//   skingen <build dir>
// writes <build dir>/skins/<number>.png for every bitmap resource, skins/contact-sheet.png,
// skins/SkinResources.cpp (the PNG bytes and their registration), and the sample site logos
// <build dir>/logo/slogo.bmp and blogo.bmp.
//   skingen --icons <folder> <name>
// writes the program's icon as <folder>/hicolor/<size>x<size>/apps/<name>.png for the sizes
// desktops ask for, and hicolor/scalable/apps/<name>.svg.

#include "AppIcon.h"
#include "Faces.h"
#include "Layout.h"
#include "Output.h"
#include "Skins.h"

#include <QBuffer>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

// Pixel sizes of the PNG icons, each written to its own hicolor/<size>x<size>/apps folder.
constexpr int kIconSizes[] = {48, 128, 256};

// Converting to RGB888 first means the BMP is written as 24-bit pixels with no alpha channel.
QByteArray BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    return bytes;
}

// Saved in the image's own format, so any alpha the icon has survives. skin::PngBytes, by its own
// description, writes 24-bit.
QByteArray PngWithAlpha(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

int WriteIcons(const QDir& root, const QString& name) {
    bool ok = true;
    for (const int size : kIconSizes) {
        const QString folder = QString("hicolor/%1x%1/apps").arg(size);
        // With ok placed last, a failed size does not short-circuit the loop: every size is still
        // tried, and ok stays false once anything fails. A failed mkpath skips only that size's
        // write.
        ok = root.mkpath(folder) &&
             skin::WriteFile(root.filePath(folder + "/" + name + ".png"),
                             PngWithAlpha(skin::AppIcon(size))) &&
             ok;
    }
    ok = root.mkpath("hicolor/scalable/apps") &&
         skin::WriteFile(root.filePath("hicolor/scalable/apps/" + name + ".svg"),
                         skin::AppIconSvg()) &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "skingen: cannot write the icons\n");
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Only exactly four arguments with --icons take this path; any other count other than two
    // falls through to the usage message.
    if (argc == 4 && std::strcmp(argv[1], "--icons") == 0) {
        return WriteIcons(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]));
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: skingen <build dir> | skingen --icons <folder> <name>\n");
        // Exit status 2 means bad arguments, 1 means a folder or file could not be written, and 0
        // means success.
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also succeeds when the folder already exists, so running again into the same build
    // dir works.
    if (!root.mkpath("skins") || !root.mkpath("logo")) {
        std::fprintf(stderr, "skingen: cannot create the output folders\n");
        return 1;
    }
    const std::vector<skin::Bitmap> bitmaps = skin::AllBitmaps();
    bool ok = true;
    for (const skin::Bitmap& b : bitmaps) {
        // The same latching pattern: every file is attempted even after one fails.
        ok = skin::WriteFile(root.filePath(QString("skins/%1.png").arg(b.id)),
                             skin::PngBytes(b.image)) &&
             ok;
    }
    ok = skin::WriteFile(root.filePath("skins/contact-sheet.png"),
                         skin::PngBytes(skin::ContactSheet(bitmaps))) &&
         ok;
    ok = skin::WriteFile(root.filePath("skins/SkinResources.cpp"), skin::ResourceSource(bitmaps)) &&
         ok;
    // The sample logos are written as BMP at the two layout sizes, not as PNG.
    ok = skin::WriteFile(root.filePath("logo/slogo.bmp"),
                         BmpBytes(skin::SiteLogo(skin::layout::kSmallLogo))) &&
         ok;
    ok = skin::WriteFile(root.filePath("logo/blogo.bmp"),
                         BmpBytes(skin::SiteLogo(skin::layout::kBigLogo))) &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "skingen: cannot write the output files\n");
        return 1;
    }
    return 0;
}
