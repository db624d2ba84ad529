#pragma once
// Synthetic camera scenes: a world per channel (sky, buildings, trees, a road; colours and
// layout differ by channel) seen through the camera's pan, tilt and zoom, with a car driving
// along the road and the caption and clock burnt in. The mark band is painted separately.

#include "dvrsim/PtzView.h"
#include "dvrsim/SimImage.h"

#include <cstdint>
#include <string>

class SceneRenderer {
public:
    static constexpr int WORLD_WIDTH = 1408;
    static constexpr int WORLD_HEIGHT = 480;
    // The part of the world the widest view shows.
    static constexpr int VIEW_SPAN_WIDTH = 704;
    static constexpr int VIEW_SPAN_HEIGHT = 240;
    static constexpr int MIN_ZOOM = 1000;
    static constexpr int MAX_ZOOM = 4000;

    // The view a camera starts with: the middle of its world, widest zoom.
    static PtzView HomeView();
    // A view moved back inside the world and the zoom range.
    static PtzView ClampView(const PtzView& view);

    // nSceneMs drives the moving parts, so equal times give equal pictures.
    static void Render(SimImage& image, int nChannel, const PtzView& view, std::int64_t nSceneMs,
                       const std::string& strCaption, const std::string& strClock);
};
