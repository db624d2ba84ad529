#pragma once
// Where a camera looks: the centre of its view in the scene's world and its zoom in thousandths
// (1000 shows the widest view).

struct PtzView {
    int nCenterX = 0;
    int nCenterY = 0;
    int nZoom = 1000;

    bool operator==(const PtzView&) const = default;
};
