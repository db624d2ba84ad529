#include "Skins.h"

#include "Glyphs.h"
#include "Layout.h"
#include "Palette.h"
#include "Shapes.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace skin {
namespace {

using namespace palette;
namespace L = layout;

// Thumb's left edge for a position of the day on the archive window's slider.
int ThumbLeft(int seconds) {
    const int travel = L::kSlider.width() - 2 * L::kThumbMargin - L::kThumbSize.width();
    const int last = L::kSecondsPerDay - 1;
    return L::kThumbMargin + travel * std::min(seconds, last) / last;
}

int HourX(int hour) {
    return ThumbLeft(hour * 3600) + L::kThumbSize.width() / 2;
}

// A place grown by the given margins on each side.
QRectF Around(const QRect& place, qreal left, qreal top, qreal right, qreal bottom) {
    return QRectF(place).adjusted(-left, -top, right, bottom);
}

// A symbol's box to the right of a key, centred on the key's middle row.
QRectF Beside(const QRect& key, qreal width, qreal height) {
    const QRectF k(key);
    return QRectF(k.right() + 11, k.center().y() - height / 2, width, height);
}

QImage Blank(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    FillGradient(p, image.rect(), kChassisTop, kChassisBottom);
    p.setPen(QColor(0x2e, 0x35, 0x3d));
    p.drawLine(0, 0, size.width() - 1, 0);
    return image;
}

// A camera symbol beside a channel button.
void ChannelLabel(QPainter& p, const QPointF& centre) {
    Camera(p, QRectF(centre.x() - 8, centre.y() - 5, 16, 10), kLabel);
}

void MainVideo(QPainter& p) {
    Well(p, L::kVideo, 0, kScreen);
    // The version label hangs under the picture on a black tab.
    const QRectF tab(L::kVersionLabel.left() - 4, L::kVideo.bottom() + 4, 106, 12);
    Well(p, tab, 2, kScreen);
    p.fillRect(QRectF(tab.left(), L::kVideo.bottom() - 1, tab.width(), 6), kScreen);
    Groove(p, QPointF(14, 497), QPointF(637, 497));
    Groove(p, QPointF(641, 10), QPointF(641, 589));
}

void MainDeck(QPainter& p) {
    // The lens emblem marks the about box (double click).
    Lens(p, QPointF(58, 577), 13, kLabelDim, kAccentDim);
    // Channel lamps, each with its camera number.
    Well(p, Around(L::ChannelLamp(0).united(L::ChannelLamp(3)), 41, 8, 15, 8), 4, kWellFill);
    for (int ch = 0; ch < 4; ++ch) {
        const QRect lamp = L::ChannelLamp(ch);
        ChannelLabel(p, QPointF(lamp.left() - 14, lamp.center().y() + 0.5));
    }
    // Connect, disconnect and archive share one bay; their meaning stands beside them.
    const QRect connectBay = L::kConnect.united(L::kDisconnect).united(L::kArchive);
    Well(p, Around(connectBay, 6, 6, 38, 6), 4, kWellFill);
    Chain(p, QRectF(L::kConnect.right() + 8, L::kConnect.top() + 4, 24, 12), false, kAccent);
    Chain(p, QRectF(L::kDisconnect.right() + 8, L::kDisconnect.top() + 4, 24, 12), true, kAlert);
    History(p, QPointF(L::kArchive.right() + 15, L::kArchive.top() + 11), 7, kLabel);
    // Setting.
    Well(p, Around(L::kSetting, 6, 6, 31, 6), 4, kWellFill);
    Gear(p, QPointF(L::kSetting.right() + 16, L::kSetting.top() + 9), 8, kLabel, kWellFill);
}

void MainRightColumn(QPainter& p) {
    // Site logo place; its emblem shows only while no logo file is found.
    Well(p, QRectF(L::kLogo).adjusted(-2, -2, 2, 2), 2, kScreen);
    Lens(p, QRectF(L::kLogo).center(), 17, kLabelDim.darker(150), kAccentDim.darker(160));
    // Clock and status: one black panel, the program writes on it.
    const QRect lcd = L::kClockPanel.united(L::kStatusPanel).united(L::kActivity);
    Well(p, Around(lcd, 6, 8, 8, 7), 3, kScreen);
    p.setPen(kDivider);
    const int divider = (L::kClockPanel.bottom() + L::kStatusPanel.top()) / 2;
    p.drawLine(lcd.left(), divider, lcd.right() + 2, divider);
    // Layout keys and circular monitoring.
    Well(p, Around(L::kSplitSingle.united(L::kRotate), 4, 6, 4, 6), 4, kWellFill);
    // Zoom and focus rows.
    Well(p, Around(L::kZoomPlus.united(L::kFocusMinus), 6, 5, 6, 5), 4, kWellFill);
    const qreal middle = (L::kZoomPlus.right() + 1 + L::kZoomMinus.left()) / 2.0;
    Magnifier(p, QPointF(middle, QRectF(L::kZoomPlus).center().y()), 7, kLabel);
    FocusMark(p, QRectF(middle - 5.5, QRectF(L::kFocusPlus).center().y() - 5.5, 11, 11), kLabel);
}

void MainPtzPad(QPainter& p) {
    const QPointF centre(735.5, 429);
    RoundWell(p, centre, 51, kPadFace);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kPadFace.lighter(135), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, 47, 47);
    p.restore();
    // Camera address window between the arrows.
    Well(p, QRectF(L::kCameraNumber).adjusted(-2, -2, 2, 2), 1, kScreen);
    // Exit.
    RoundWell(p, QRectF(L::kExit).center() + QPointF(0.5, 0.5), 31, kWellFill);
}

} // namespace

QImage MainSkin() {
    QImage image = Blank(L::kMainSize);
    QPainter p(&image);
    MainVideo(p);
    MainDeck(p);
    MainRightColumn(p);
    MainPtzPad(p);
    return image;
}

QImage ArchiveSkin() {
    QImage image = Blank(L::kArchiveSize);
    QPainter p(&image);
    // Picture area.
    Well(p, L::kPicture, 0, kScreen);
    Groove(p, QPointF(10, 594), QPointF(752, 594));
    // Time-of-day rail: clock symbol, slider, time text, hour numbers under the ticks.
    Well(p, Around(L::kSlider.united(L::kTimeText), 43, 10, 14, 17), 4, kScreen);
    Clock(p, QPointF(72, 627), 10, 1.8, kLabel);
    for (int hour = 0; hour <= 24; hour += 6) {
        const qreal height = 7;
        const qreal x = L::kSlider.left() + HourX(hour) - NumberWidth(hour, height) / 2;
        Number(p, hour, QPointF(x, 644), height, 1.2, kLabelDim.lighter(130));
    }
    // Channel keys with their camera numbers.
    Well(p, Around(L::ArchiveChannel(0).united(L::ArchiveChannel(3)), 40, 12, 14, 11), 4,
         kWellFill);
    for (int ch = 0; ch < 4; ++ch) {
        const QRect key = L::ArchiveChannel(ch);
        ChannelLabel(p, QPointF(key.left() - 15, QRectF(key).center().y()));
    }
    Lens(p, QPointF(76, 734), 22, kLabelDim, kAccentDim);
    // Header: the archive symbol over the calendar.
    History(p, QPointF(781, 30), 11, kAccent);
    p.fillRect(QRectF(800, 29, 204, 2), kAccentDim);
    // Calendar place.
    Well(p, QRectF(L::kCalendar).adjusted(-2, -2, 2, 2), 2, kCalendar);
    // Range, date, time and status lines.
    Well(p, QRectF(786, 246, 216, 158), 3, kScreen);
    p.setPen(kDivider);
    p.drawLine(792, 296, 996, 296);
    p.drawLine(792, 346, 996, 346);
    // Playback deck: play keys and jump keys.
    Well(p, QRectF(816, 422, 182, 154), 5, kWellFill);
    // Snapshot, print, event list and recording, each marked beside its key.
    Well(p, Around(L::kSave.united(L::kRecord), 2, 4, 80, 2), 4, kWellFill);
    Floppy(p, Beside(L::kSave, 20, 20), kLabel, kWellFill);
    Printer(p, Beside(L::kPrint, 22, 20), kLabel, kWellFill);
    Bell(p, Beside(L::kEvent, 20, 20), kLabel);
    FilmStrip(p, Beside(L::kRecord, 24, 16), kLabel, kWellFill);
    // Back to the live monitor.
    Well(p, Around(L::kViewer, 3, 2, 3, 3), 8, kWellFill);
    return image;
}

QImage TimeTrack() {
    QImage image(L::kTrackSize, QImage::Format_RGB32);
    image.fill(kScreen);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const int from = L::kThumbMargin;
    const int to = L::kSlider.width() - L::kThumbMargin;
    // Groove centred on the thumb's middle row.
    const QRectF groove(from, 5, to - from, 5);
    p.setPen(Qt::NoPen);
    p.setBrush(kWellLight);
    p.drawRoundedRect(groove.translated(0, 1), 2.5, 2.5);
    p.setBrush(kWellShadow);
    p.drawRoundedRect(groove, 2.5, 2.5);
    p.setBrush(QColor(0x1a, 0x1f, 0x25));
    p.drawRoundedRect(groove.adjusted(1, 1, -1, 0), 2, 2);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int hour = 0; hour <= 24; ++hour) {
        const int x = HourX(hour);
        const bool major = hour % 6 == 0;
        p.setPen(major ? kLabel : kLabelDim);
        p.drawLine(x, major ? 13 : 14, x, major ? 19 : 17);
    }
    return image;
}

QImage TimeThumb() {
    // Pixel art, so no blended edge meets the transparent colour.
    static const char* const kRows[] = {"..LLLL..", ".LAAAAD.", "LAAAAAAD", "LAAAAAAD", "LAAAAAAD",
                                        "LAGGGGAD", "LAAAAAAD", "LAGGGGAD", "LAAAAAAD", "LAGGGGAD",
                                        "LAAAAAAD", ".LAAAAD.", "..LAAD..", "...DD...", "........"};
    const QColor key(255, 0, 255);
    QImage image(L::kThumbSize, QImage::Format_RGB32);
    for (int y = 0; y < L::kThumbSize.height(); ++y) {
        for (int x = 0; x < L::kThumbSize.width(); ++x) {
            QColor c = key;
            switch (kRows[y][x]) {
            case 'L':
                c = kGreenKey.highlight;
                break;
            case 'A':
                c = kAccent;
                break;
            case 'D':
                c = kGreenKey.bottom.darker(130);
                break;
            case 'G':
                c = kGreenKey.border;
                break;
            default:
                break;
            }
            image.setPixelColor(x, y, c);
        }
    }
    return image;
}

QImage SiteLogo(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x12, 0x4a, 0x5a));
    gradient.setColorAt(1, QColor(0x07, 0x1f, 0x29));
    p.fillRect(image.rect(), gradient);
    const qreal h = size.height();
    const QPointF centre(h * 0.5, h * 0.5);
    Lens(p, centre, h * 0.32, QColor(0xe8, 0xf4, 0xf6), QColor(0x2f, 0xc7, 0xd6));
    // Three bars stand for the site's name.
    p.setPen(Qt::NoPen);
    const qreal left = h * 0.95;
    const qreal right = size.width() - h * 0.18;
    const qreal bars[3][2] = {{0.3, 1.0}, {0.5, 0.75}, {0.66, 0.55}};
    for (const auto& bar : bars) {
        p.setBrush(bar[0] < 0.4 ? QColor(0xe8, 0xf4, 0xf6) : QColor(0x6f, 0xb8, 0xc4));
        const qreal thickness = bar[0] < 0.4 ? h * 0.12 : h * 0.07;
        p.drawRoundedRect(
            QRectF(left, h * bar[0] - thickness / 2, (right - left) * bar[1], thickness),
            thickness / 2, thickness / 2);
    }
    return image;
}

} // namespace skin
