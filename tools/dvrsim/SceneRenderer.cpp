/*
 * Draws a channel's picture by sampling a cached, procedurally built world. World builds each
 * channel's image once, under a mutex, from a per-channel style and a seeded generator, so every
 * run and every call sees the same scene. Render clamps the view and samples the world into the
 * picture by nearest neighbour. It then draws the car at a position taken from the scene time and
 * burns in the caption and clock. Colours pass through ToColor into blue-green-red order, the byte
 * order Render copies pixel by pixel.
 */
#include "dvrsim/SceneRenderer.h"

#include "dvrsim/BitmapFont.h"
#include "dvrsim/ChannelMarkPainter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>

namespace {

constexpr int STYLE_COUNT = 4;
constexpr int HORIZON_Y = 200;
constexpr int ROAD_TOP = 290;
constexpr int ROAD_BOTTOM = 345;
constexpr int LANE_Y = 315;
constexpr int LANE_HEIGHT = 4;
constexpr int NOISE_AMPLITUDE = 6;
constexpr int CAR_WIDTH = 96;
constexpr int CAR_HEIGHT = 34;
constexpr int TEXT_SCALE = 2;
constexpr int TEXT_MARGIN = 8;
// The home view looks a little down, so the road is in sight.
constexpr int HOME_CENTER_Y = 225;

struct Rgb {
    int r;
    int g;
    int b;
};

struct Style {
    Rgb skyTop;
    Rgb skyHorizon;
    Rgb ground;
    Rgb building;
    Rgb window;
    Rgb car;
    int nBuildings;
    int nTrees;
    int nCarSpeed; // world pixels per second; negative drives left
};

constexpr std::array<Style, STYLE_COUNT> STYLES = {{
    {{40, 90, 180},
     {170, 200, 235},
     {95, 95, 100},
     {120, 110, 105},
     {250, 230, 140},
     {200, 30, 30},
     14,
     3,
     140},
    {{110, 150, 210},
     {205, 225, 240},
     {60, 125, 60},
     {180, 180, 190},
     {90, 140, 200},
     {240, 240, 240},
     6,
     9,
     -110},
    {{80, 50, 120},
     {245, 160, 90},
     {150, 120, 80},
     {210, 120, 40},
     {60, 60, 70},
     {30, 80, 200},
     9,
     2,
     180},
    {{90, 170, 235},
     {225, 240, 250},
     {70, 150, 70},
     {200, 190, 160},
     {120, 90, 60},
     {250, 200, 20},
     3,
     16,
     -160},
}};

// A small fixed generator, so every run draws the same worlds.
class Lcg {
public:
    explicit Lcg(std::uint32_t nSeed) : m_nState(nSeed) {}
    int Next(int nMin, int nMax) {
        m_nState = m_nState * 1664525u + 1013904223u;
        // The upper bound is excluded: Next(-6, 6) yields -6 to 5. nMax must exceed nMin.
        return nMin + static_cast<int>((m_nState >> 8) % static_cast<std::uint32_t>(nMax - nMin));
    }

private:
    std::uint32_t m_nState;
};

BYTE Clamp(int v) {
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

SimColor ToColor(Rgb c) {
    // SimColor takes blue first. Components are clamped to 0..255 because Shade and the noise can
    // push them out of range.
    return SimColor{Clamp(c.b), Clamp(c.g), Clamp(c.r)};
}

Rgb Mix(Rgb a, Rgb b, int nNum, int nDen) {
    return Rgb{a.r + (b.r - a.r) * nNum / nDen, a.g + (b.g - a.g) * nNum / nDen,
               a.b + (b.b - a.b) * nNum / nDen};
}

Rgb Shade(Rgb c, int nDelta) {
    return Rgb{c.r + nDelta, c.g + nDelta, c.b + nDelta};
}

void FillCircle(SimImage& world, int cx, int cy, int nRadius, SimColor color) {
    for (int y = -nRadius; y <= nRadius; ++y) {
        for (int x = -nRadius; x <= nRadius; ++x) {
            if (x * x + y * y <= nRadius * nRadius) {
                world.SetPixel(cx + x, cy + y, color);
            }
        }
    }
}

std::unique_ptr<SimImage> BuildWorld(int nChannel) {
    const Style& style = STYLES[static_cast<size_t>(nChannel % STYLE_COUNT)];
    // Each channel gets its own seed, and the draw order is fixed, so adding or moving one draw
    // changes every later element of that world.
    Lcg rng(0x9E3779B9u * static_cast<std::uint32_t>(nChannel + 1));
    auto pWorld =
        std::make_unique<SimImage>(SceneRenderer::WORLD_WIDTH, SceneRenderer::WORLD_HEIGHT);
    SimImage& world = *pWorld;

    for (int y = 0; y < SceneRenderer::WORLD_HEIGHT; ++y) {
        // The sky blends from skyTop at row 0 to skyHorizon at row 200, with row 100 halfway. The
        // ground brightens one level every 12 rows, reaching +23 at the bottom row.
        const Rgb base = y < HORIZON_Y ? Mix(style.skyTop, style.skyHorizon, y, HORIZON_Y)
                                       : Shade(style.ground, (y - HORIZON_Y) / 12);
        for (int x = 0; x < SceneRenderer::WORLD_WIDTH; ++x) {
            world.SetPixel(x, y, ToColor(Shade(base, rng.Next(-NOISE_AMPLITUDE, NOISE_AMPLITUDE))));
        }
    }
    for (int i = 0; i < style.nBuildings; ++i) {
        const int w = rng.Next(60, 180);
        const int h = rng.Next(60, 180);
        const int x = rng.Next(0, SceneRenderer::WORLD_WIDTH - w);
        const Rgb wall = Shade(style.building, rng.Next(-30, 30));
        // Walls reach 20 rows below the horizon so buildings stand on the ground; Next(0, 3) is
        // nonzero two times in three, so about two windows in three are lit.
        world.FillRect(x, HORIZON_Y - h, w, h + 20, ToColor(wall));
        for (int wy = HORIZON_Y - h + 10; wy < HORIZON_Y; wy += 22) {
            for (int wx = x + 8; wx + 12 < x + w; wx += 20) {
                const bool bLit = rng.Next(0, 3) != 0;
                world.FillRect(wx, wy, 12, 12, ToColor(bLit ? style.window : Shade(wall, -40)));
            }
        }
    }
    for (int i = 0; i < style.nTrees; ++i) {
        const int x = rng.Next(20, SceneRenderer::WORLD_WIDTH - 20);
        // Trees stand between rows 210 and 279, on the ground above the road, which starts at 290.
        const int y = rng.Next(HORIZON_Y + 10, ROAD_TOP - 10);
        world.FillRect(x - 4, y - 30, 8, 30, ToColor({90, 60, 30}));
        FillCircle(world, x, y - 40, rng.Next(16, 30), ToColor({30, rng.Next(100, 160), 40}));
    }
    world.FillRect(0, ROAD_TOP, SceneRenderer::WORLD_WIDTH, ROAD_BOTTOM - ROAD_TOP,
                   ToColor({70, 70, 75}));
    for (int x = 0; x < SceneRenderer::WORLD_WIDTH; x += 80) {
        world.FillRect(x, LANE_Y, 40, LANE_HEIGHT, ToColor({235, 235, 235}));
    }
    return pWorld;
}

const SimImage& World(int nChannel) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<SimImage>> worlds;
    std::lock_guard<std::mutex> lock(mutex);
    // operator[] inserts an empty pointer for a new channel, and the next lines fill it. Entries
    // are never erased, so references already handed out stay valid.
    auto& pWorld = worlds[nChannel];
    if (!pWorld) {
        pWorld = BuildWorld(nChannel);
    }
    return *pWorld;
}

// The car's left edge in world pixels at a moment; it wraps round the world.
int CarLeft(const Style& style, std::int64_t nSceneMs) {
    const std::int64_t nTrack = SceneRenderer::WORLD_WIDTH + 2 * CAR_WIDTH;
    // The track is the world plus one car width on each side, 1600 pixels, so the car leaves fully
    // before it comes back. At 140 px/s and 10000 ms, 1400 % 1600 gives a left edge of 1304. At
    // -110 px/s and 1000 ms, -110 wraps to 1490, a left edge of 1394.
    std::int64_t nPos = (nSceneMs * style.nCarSpeed / 1000) % nTrack;
    if (nPos < 0) {
        nPos += nTrack;
    }
    return static_cast<int>(nPos) - CAR_WIDTH;
}

} // namespace

PtzView SceneRenderer::HomeView() {
    return PtzView{WORLD_WIDTH / 2, HOME_CENTER_Y, MIN_ZOOM};
}

PtzView SceneRenderer::ClampView(const PtzView& view) {
    PtzView clamped = view;
    clamped.nZoom = std::clamp(view.nZoom, MIN_ZOOM, MAX_ZOOM);
    // At zoom 2000 the view spans 352 by 120 world pixels, so the centre is held within 176..1232
    // across and 60..420 down.
    const int nSpanW = VIEW_SPAN_WIDTH * MIN_ZOOM / clamped.nZoom;
    const int nSpanH = VIEW_SPAN_HEIGHT * MIN_ZOOM / clamped.nZoom;
    clamped.nCenterX = std::clamp(view.nCenterX, nSpanW / 2, WORLD_WIDTH - nSpanW / 2);
    clamped.nCenterY = std::clamp(view.nCenterY, nSpanH / 2, WORLD_HEIGHT - nSpanH / 2);
    return clamped;
}

void SceneRenderer::Render(SimImage& image, int nChannel, const PtzView& requested,
                           std::int64_t nSceneMs, const std::string& strCaption,
                           const std::string& strClock) {
    const SimImage& world = World(nChannel);
    const Style& style = STYLES[static_cast<size_t>(nChannel % STYLE_COUNT)];
    const PtzView view = ClampView(requested);
    const int nSpanW = VIEW_SPAN_WIDTH * MIN_ZOOM / view.nZoom;
    const int nSpanH = VIEW_SPAN_HEIGHT * MIN_ZOOM / view.nZoom;
    const int nLeft = view.nCenterX - nSpanW / 2;
    const int nTop = view.nCenterY - nSpanH / 2;
    const int w = image.Width();
    const int h = image.Height();

    std::vector<int> sourceX(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        // The nearest-neighbour column map is computed once per picture; the min caps any column
        // at the world's last one.
        sourceX[static_cast<size_t>(x)] = std::min(nLeft + x * nSpanW / w, WORLD_WIDTH - 1);
    }
    for (int y = 0; y < h; ++y) {
        const int nWorldY = std::min(nTop + y * nSpanH / h, WORLD_HEIGHT - 1);
        const BYTE* pSource = world.Bits() + static_cast<size_t>(nWorldY) * world.Stride();
        BYTE* pTarget = image.Bits() + static_cast<size_t>(y) * image.Stride();
        for (int x = 0; x < w; ++x) {
            // The three bytes of each pixel are copied as stored, so the picture keeps the world's
            // byte order.
            const BYTE* p = pSource + sourceX[static_cast<size_t>(x)] * 3;
            pTarget[0] = p[0];
            pTarget[1] = p[1];
            pTarget[2] = p[2];
            pTarget += 3;
        }
    }

    // The car, mapped from world to picture coordinates.
    auto toX = [&](int wx) { return (wx - nLeft) * w / nSpanW; };
    auto toY = [&](int wy) { return (wy - nTop) * h / nSpanH; };
    const int nCarLeft = CarLeft(style, nSceneMs);
    const int nCarTop = LANE_Y - CAR_HEIGHT + 6;
    const int x0 = toX(nCarLeft);
    const int x1 = toX(nCarLeft + CAR_WIDTH);
    const int y0 = toY(nCarTop);
    const int y1 = toY(nCarTop + CAR_HEIGHT);
    const int nCabin0 = toX(nCarLeft + CAR_WIDTH / 4);
    const int nCabin1 = toX(nCarLeft + CAR_WIDTH * 3 / 4);
    const int nCabinTop = toY(nCarTop - CAR_HEIGHT / 2);
    // The cabin is drawn first and reaches one row into the body, which then covers that row, so
    // the two join without a gap.
    image.FillRect(nCabin0, nCabinTop, nCabin1 - nCabin0, y0 - nCabinTop + 1,
                   ToColor(Shade(style.car, -60)));
    image.FillRect(x0, y0, x1 - x0, y1 - y0, ToColor(style.car));
    // Wheels scale with the drawn body height, are at least 2 rows tall, and sit half below the
    // body's bottom edge.
    const int nWheel = std::max(2, (y1 - y0) / 3);
    image.FillRect(toX(nCarLeft + 12), y1 - nWheel / 2, nWheel * 2, nWheel, SimColor{20, 20, 20});
    image.FillRect(toX(nCarLeft + CAR_WIDTH - 28), y1 - nWheel / 2, nWheel * 2, nWheel,
                   SimColor{20, 20, 20});

    const SimColor white{255, 255, 255};
    const SimColor black{0, 0, 0};
    // The caption starts below the mark band's rows, and the clock sits one margin above the
    // bottom edge.
    const int nTextTop = ChannelMarkPainter::BAND_ROWS + TEXT_MARGIN;
    BitmapFont::DrawLabel(image, TEXT_MARGIN, nTextTop, strCaption, TEXT_SCALE, white, black);
    const int nClockTop = h - TEXT_MARGIN - BitmapFont::GLYPH_HEIGHT * TEXT_SCALE;
    BitmapFont::DrawLabel(image, TEXT_MARGIN, nClockTop, strClock, TEXT_SCALE, white, black);
}
