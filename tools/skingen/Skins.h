#pragma once
// The window skins, the time slider's bitmaps and the sample site logos.

#include <QImage>

namespace skin {

QImage MainSkin();
QImage ArchiveSkin();
QImage TimeTrack();
// Its top-left pixel's colour is the transparent one.
QImage TimeThumb();
QImage SiteLogo(QSize size);

} // namespace skin
