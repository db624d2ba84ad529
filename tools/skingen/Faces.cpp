/*
 * Builds the control faces of the main and archive skins. Each face is a copy of the skin under a
 * control's place, with a key and symbol painted over it, stored with its resource id. AllBitmaps
 * renders both skins, the time track and the thumb. It then hands each skin to a FaceSet that
 * appends faces to the same vector, through MainFaces (which also calls PtzFaces) and
 * ArchiveFaces. Most controls get two faces, from Pair as off and lit or from Push as normal and
 * pressed. The Draw callbacks receive the chosen KeyLook and paint in face-local coordinates.
 */
#include "Faces.h"

#include "Glyphs.h"
#include "Layout.h"
#include "Palette.h"
#include "Shapes.h"
#include "Skins.h"
#include "res/Resource.h"

#include <QPainter>

#include <algorithm>
#include <functional>

namespace skin {
namespace {

using namespace palette;
namespace L = layout;

// Draws a face: the key's look, whether it is lit (on) and whether it is held down.
using Draw = std::function<void(QPainter&, const KeyLook&, bool lit, bool pressed)>;

// Holds references to the output vector and the skin, so it must not outlive either; AllBitmaps
// keeps all three in one scope.
class FaceSet {
public:
    FaceSet(std::vector<Bitmap>& out, const QImage& skin) : m_out(out), m_skin(skin) {}

    // A face over the skin at its place; lit faces use the green key, pressed faces sit lower.
    void Add(unsigned id, const QRect& place, bool lit, bool pressed, const Draw& draw) {
        // The face starts as the skin's pixels under the control, so whatever the draw leaves
        // unpainted, such as the area outside rounded corners, shows the skin.
        QImage face = m_skin.copy(place);
        QPainter p(&face);
        p.setRenderHint(QPainter::Antialiasing);
        // Only lit picks the look; pressed is passed on so the draw can lower its key and symbol.
        draw(p, lit ? kGreenKey : kGreyKey, lit, pressed);
        m_out.push_back({id, face});
    }
    // Normal grey and lit green.
    void Pair(unsigned offId, unsigned onId, const QRect& place, const Draw& draw) {
        Add(offId, place, false, false, draw);
        Add(onId, place, true, false, draw);
    }
    // Normal grey and pressed green.
    void Push(unsigned normalId, unsigned pressedId, const QRect& place, const Draw& draw) {
        Add(normalId, place, false, false, draw);
        Add(pressedId, place, true, true, draw);
    }

private:
    std::vector<Bitmap>& m_out;
    const QImage& m_skin;
};

// Pressed content moves one pixel down; round keys scale this by 0.5.
QPointF Drop(bool pressed) {
    return QPointF(0, pressed ? 1 : 0);
}

// A rounded key inset in its face; the symbol is drawn relative to the key's centre.
Draw KeyWith(qreal inset, qreal radius, std::function<void(QPainter&, QPointF, QColor)> glyph) {
    return [=](QPainter& p, const KeyLook& look, bool, bool pressed) {
        // The key is the face shrunk by inset on every side; for example, a 40 by 22 face with
        // inset 1 gives a 38 by 20 key.
        const QRectF key = QRectF(0, 0, p.device()->width(), p.device()->height())
                               .adjusted(inset, inset, -inset, -inset);
        Key(p, key, radius, look, pressed);
        // The symbol sits half a pixel above the key's centre and drops a pixel when pressed.
        glyph(p, key.center() + QPointF(0, -0.5) + Drop(pressed), look.glyph);
    };
}

// The pad that steers a camera: direction arrows, zoom and focus, camera address.
void PtzFaces(FaceSet& faces) {
    // PTZ arrows: round keys, grey with a black triangle, green while held.
    const qreal angles[8] = {-90, -135, 180, 135, 90, 45, 0, -45};
    for (int i = 0; i < 8; ++i) {
        const QRect place = L::kPtzDirection[i];
        // Odd entries are diagonals; their triangles get a scale of 0.85 instead of 1.0.
        const bool diagonal = i % 2 == 1;
        // Ids step by 2 per direction from IDB_PTZ_UP and IDB_PTZ_UP_PRESSED, so the resource ids
        // must interleave in the order of angles; i = 3 uses IDB_PTZ_UP + 6.
        faces.Push(IDB_PTZ_UP + 2 * i, IDB_PTZ_UP_PRESSED + 2 * i, place,
                   [=](QPainter& p, const KeyLook& look, bool, bool pressed) {
                       const QPointF c(place.width() / 2.0, place.height() / 2.0);
                       // Half the shorter side less one pixel keeps the round key inside a place
                       // that is not square.
                       const qreal r = std::min(place.width(), place.height()) / 2.0 - 1;
                       RoundKey(p, c, r, look, pressed);
                       Triangle(p, c + Drop(pressed) * 0.5, 9, angles[i], look.glyph,
                                diagonal ? 0.85 : 1.0);
                   });
    }
    // Zoom and focus plus and minus: oval keys.
    const auto oval = [](bool plus) {
        // Plus and minus share this key shape and differ only in the symbol drawn.
        return KeyWith(1, 7.5, [plus](QPainter& p, QPointF c, QColor g) {
            if (plus) {
                Plus(p, c, 4, 2, g);
            } else {
                Minus(p, c, 4, 2, g);
            }
        });
    };
    faces.Push(IDB_PTZ_PLUS, IDB_PTZ_PLUS_PRESSED, L::kZoomPlus, oval(true));
    faces.Push(IDB_PTZ_MINUS, IDB_PTZ_MINUS_PRESSED, L::kZoomMinus, oval(false));
    // Camera address plus and minus.
    faces.Push(
        IDB_CAMERA_PLUS, IDB_CAMERA_PLUS_PRESSED, L::kCameraPlus,
        KeyWith(0.5, 2.5, [](QPainter& p, QPointF c, QColor g) { Plus(p, c, 3.5, 1.6, g); }));
    faces.Push(
        IDB_CAMERA_MINUS, IDB_CAMERA_MINUS_PRESSED, L::kCameraMinus,
        KeyWith(0.5, 2.5, [](QPainter& p, QPointF c, QColor g) { Minus(p, c, 3.5, 1.6, g); }));
}

void MainFaces(FaceSet& faces) {
    // Channel lamps: green lit, dark when off, with the camera number.
    for (int ch = 0; ch < 4; ++ch) {
        const QRect place = L::ChannelLamp(ch);
        // The lamp ignores the look it is given. lit picks kGreenKey or a dark look built here,
        // and lit is also passed as Key's pressed flag, so the digit drops a pixel to match.
        const auto lamp = [ch](QPainter& p, const KeyLook&, bool lit, bool) {
            const QRectF body(2, 2, 17, 18);
            if (lit) {
                p.setPen(Qt::NoPen);
                // A translucent green halo two pixels wider than the body goes under the key.
                p.setBrush(QColor(0x3d, 0xdc, 0x84, 60));
                p.drawRoundedRect(body.adjusted(-2, -2, 2, 2), 5, 5);
            }
            Key(p, body, 3,
                lit ? kGreenKey
                    : KeyLook{QColor(0x2a, 0x30, 0x37), QColor(0x1c, 0x21, 0x26),
                              QColor(0x08, 0x0a, 0x0c), QColor(0x38, 0x40, 0x49), kLabelDim},
                lit);
            Digit(p, ch + 1, QRectF(8.5, 6.5 + (lit ? 1 : 0), 4, 8), 1.6,
                  lit ? kGreenKey.glyph : kLabel.darker(115));
        };
        // On and off ids step by 2 per channel from IDB_CHANNEL1_ON and IDB_CHANNEL1_OFF, and the
        // on face is added first; ch 2 uses IDB_CHANNEL1_ON + 4.
        faces.Add(IDB_CHANNEL1_ON + 2 * ch, place, true, false, lamp);
        faces.Add(IDB_CHANNEL1_OFF + 2 * ch, place, false, false, lamp);
    }
    // Connect and disconnect: a key with a state light over the upper 22 rows, because the
    // two places overlap.
    faces.Pair(IDB_CONNECT_OFF, IDB_CONNECT_ON, L::kConnect,
               [](QPainter& p, const KeyLook& look, bool lit, bool) {
                   // The key is never drawn pressed; lit changes only the look and the colour of
                   // the centre dot.
                   Key(p, QRectF(1, 1, 38, 20), 4, look, false);
                   Dot(p, QPointF(20, 10.5), 4.5, look.border);
                   Dot(p, QPointF(20, 10.5), 3.2, lit ? QColor(0xf2, 0xff, 0xf6) : kWellFill);
               });
    faces.Pair(IDB_SPLIT_SINGLE_OFF, IDB_SPLIT_SINGLE_ON, L::kSplitSingle,
               KeyWith(1, 3.5, [](QPainter& p, QPointF c, QColor g) {
                   SinglePane(p, QRectF(c.x() - 7, c.y() - 5, 14, 10), g);
               }));
    faces.Pair(IDB_SPLIT_QUAD_OFF, IDB_SPLIT_QUAD_ON, L::kSplitQuad,
               KeyWith(1, 3.5, [](QPainter& p, QPointF c, QColor g) {
                   QuadPane(p, QRectF(c.x() - 7, c.y() - 5.5, 14, 11), g);
               }));
    faces.Pair(IDB_ROTATE_OFF, IDB_ROTATE_ON, L::kRotate,
               KeyWith(1, 3.5, [](QPainter& p, QPointF c, QColor g) {
                   CircularArrow(p, c + QPointF(0, 0.5), 6, 1.8, true, g);
               }));
    PtzFaces(faces);
    faces.Push(IDB_SMALL_TILE, IDB_SMALL_TILE_PRESSED, L::kArchive,
               KeyWith(1, 3, [](QPainter& p, QPointF c, QColor g) { Dot(p, c, 2.2, g); }));
    // Activity: a camera sending, one wave at rest and three when a packet came.
    for (const bool busy : {false, true}) {
        // Both states ignore lit and the look, and fill the whole face with kScreen, hiding the
        // skin beneath.
        faces.Add(busy ? IDB_ACTIVITY_ON : IDB_ACTIVITY_OFF, L::kActivity, false, false,
                  [busy](QPainter& p, const KeyLook&, bool, bool) {
                      p.fillRect(QRectF(0, 0, L::kActivity.width(), L::kActivity.height()),
                                 kScreen);
                      Camera(p, QRectF(9, 5, 20, 14), Qt::white);
                      Waves(p, QPointF(30, 11), busy ? 3 : 1, 1.6, Qt::white);
                  });
    }
    // Exit: a round power key, its symbol red.
    for (const bool pressed : {false, true}) {
        faces.Add(pressed ? IDB_EXIT_PRESSED : IDB_EXIT, L::kExit, false, pressed,
                  [](QPainter& p, const KeyLook&, bool, bool down) {
                      // Exit chooses its own looks by down instead of the grey look FaceSet
                      // passes, since lit is always false here.
                      const KeyLook& look = down ? kExitPressedKey : kExitKey;
                      const QPointF c(27.5, 27);
                      RoundKey(p, c, 24, look, down);
                      Power(p, c + Drop(down) * 0.5, 10, 2.6, look.glyph);
                  });
    }
}

void ArchiveFaces(FaceSet& faces) {
    faces.Pair(IDB_RECORD_OFF, IDB_RECORD_ON, L::kRecord,
               [](QPainter& p, const KeyLook& look, bool lit, bool) {
                   Key(p, QRectF(2, 2, 33, 28), 4, look, false);
                   Dot(p, QPointF(18.5, 15.5), 7, look.border);
                   // The centre dot shows kAlert when lit and kAlertDim when off; only a lit key
                   // gets the small highlight up and to the left of it.
                   Dot(p, QPointF(18.5, 15.5), 6, lit ? kAlert : kAlertDim);
                   if (lit) {
                       Dot(p, QPointF(16.5, 13.5), 1.8, QColor(255, 220, 215));
                   }
               });
    faces.Push(IDB_VIEWER, IDB_VIEWER_PRESSED, L::kViewer,
               KeyWith(2, 7, [](QPainter& p, QPointF c, QColor g) {
                   Monitor(p, QRectF(c.x() - 18, c.y() - 15, 36, 31), g, kScreen, kAccent);
               }));
    for (int ch = 0; ch < 4; ++ch) {
        const QRect place = L::ArchiveChannel(ch);
        // Archive channel ids step by 2 per channel like the lamps, and each key shows its 1-based
        // channel number.
        faces.Pair(IDB_ARCHIVE_CHANNEL1_OFF + 2 * ch, IDB_ARCHIVE_CHANNEL1_ON + 2 * ch, place,
                   KeyWith(1, 4, [ch](QPainter& p, QPointF c, QColor g) {
                       Digit(p, ch + 1, QRectF(c.x() - 3, c.y() - 6, 6, 12), 2, g);
                   }));
    }
    faces.Push(IDB_FILE_TILE, IDB_FILE_TILE_PRESSED, L::kSave,
               KeyWith(2, 4, [](QPainter& p, QPointF c, QColor g) { Dot(p, c, 2.5, g); }));
    faces.Pair(IDB_ARCHIVE_SINGLE_OFF, IDB_ARCHIVE_SINGLE_ON, L::kArchiveSingle,
               KeyWith(2, 4, [](QPainter& p, QPointF c, QColor g) {
                   SinglePane(p, QRectF(c.x() - 8, c.y() - 6, 16, 12), g);
               }));
    faces.Pair(IDB_ARCHIVE_QUAD_OFF, IDB_ARCHIVE_QUAD_ON, L::kArchiveQuad,
               KeyWith(2, 4, [](QPainter& p, QPointF c, QColor g) {
                   QuadPane(p, QRectF(c.x() - 9, c.y() - 6.5, 18, 13), g);
               }));
    // Playback: fast reverse, reverse, stop, forward, fast forward.
    const auto twin = [](qreal angle) {
        // Two triangles 6 units either side of centre; the reverse ids use angle 180 and the
        // forward ids use 0.
        return KeyWith(2, 6, [angle](QPainter& p, QPointF c, QColor g) {
            Triangle(p, c - QPointF(6, 0), 14, angle, g);
            Triangle(p, c + QPointF(6, 0), 14, angle, g);
        });
    };
    const auto single = [](qreal angle) {
        return KeyWith(2, 5,
                       [angle](QPainter& p, QPointF c, QColor g) { Triangle(p, c, 14, angle, g); });
    };
    faces.Pair(IDB_FAST_REVERSE_OFF, IDB_FAST_REVERSE_ON, L::kPlay[0], twin(180));
    faces.Pair(IDB_REVERSE_OFF, IDB_REVERSE_ON, L::kPlay[1], single(180));
    faces.Pair(IDB_STOP_OFF, IDB_STOP_ON, L::kPlay[2],
               KeyWith(2, 5, [](QPainter& p, QPointF c, QColor g) { StopMark(p, c, 11, g); }));
    faces.Pair(IDB_FORWARD_OFF, IDB_FORWARD_ON, L::kPlay[3], single(0));
    faces.Pair(IDB_FAST_FORWARD_OFF, IDB_FAST_FORWARD_ON, L::kPlay[4], twin(0));
    // Jumps: to the first moment, an hour back, an hour forward, to the last moment.
    const auto skip = [](bool atStart) {
        return KeyWith(
            2, 5, [atStart](QPainter& p, QPointF c, QColor g) { SkipMark(p, c, 16, atStart, g); });
    };
    const auto hour = [](bool forward) {
        return KeyWith(2, 5, [forward](QPainter& p, QPointF c, QColor g) {
            // A circular arrow with a digit 1 inside, turning the way forward sets.
            CircularArrow(p, c + QPointF(0, 1), 9, 2, forward, g);
            Digit(p, 1, QRectF(c.x() - 1.5, c.y() - 2.5, 3, 7), 1.5, g);
        });
    };
    faces.Push(IDB_JUMP_BEGIN, IDB_JUMP_BEGIN_PRESSED, L::kJump[0], skip(true));
    faces.Push(IDB_HOUR_BACK, IDB_HOUR_BACK_PRESSED, L::kJump[1], hour(false));
    faces.Push(IDB_HOUR_FORWARD, IDB_HOUR_FORWARD_PRESSED, L::kJump[2], hour(true));
    faces.Push(IDB_JUMP_END, IDB_JUMP_END_PRESSED, L::kJump[3], skip(false));
}

} // namespace

// Both skins are kept as locals because each FaceSet copies faces from them by reference. The
// output order is the two skins, track, thumb, then the main faces, then the archive faces.
std::vector<Bitmap> AllBitmaps() {
    std::vector<Bitmap> bitmaps;
    const QImage main = MainSkin();
    const QImage archive = ArchiveSkin();
    bitmaps.push_back({IDB_MAIN_SKIN, main});
    bitmaps.push_back({IDB_ARCHIVE_SKIN, archive});
    bitmaps.push_back({IDB_TIME_TRACK, TimeTrack()});
    bitmaps.push_back({IDB_TIME_THUMB, TimeThumb()});
    FaceSet mainFaces(bitmaps, main);
    MainFaces(mainFaces);
    FaceSet archiveFaces(bitmaps, archive);
    ArchiveFaces(archiveFaces);
    return bitmaps;
}

} // namespace skin
