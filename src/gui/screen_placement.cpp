/*
 * Keeps a position whose upper band already lies within one screen area; otherwise picks the area
 * nearest to the frame's middle and clamps the frame into it, each axis on its own.
 */
#include "gui/screen_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tonvaro {
namespace {

bool Contains(const Rect& area, const Rect& part) {
    return part.x >= area.x && part.y >= area.y && part.x + part.width <= area.x + area.width &&
           part.y + part.height <= area.y + area.height;
}

// Squared distance of the point from the area; 0 inside it.
std::int64_t DistanceSquared(const Rect& area, Point p) {
    // The overshoot past either edge, or 0 between them: x 0, width 1920 and p.x 2000 give
    // max(-2000, 0, 80) = 80.
    const std::int64_t dx = std::max({area.x - p.x, 0, p.x - (area.x + area.width)});
    const std::int64_t dy = std::max({area.y - p.y, 0, p.y - (area.y + area.height)});
    return dx * dx + dy * dy;
}

// The start of a span of `length` within [start, start + room), the start first when it is
// longer than that.
int ClampSpan(int value, int length, int start, int room) {
    // With start 0 and room 1920, value 1800 and length 400 give 1520; length 2500 gives -580,
    // which max lifts to 0.
    return std::max(start, std::min(value, start + room - length));
}

}  // namespace

Point KeepOnScreen(Point topLeft, int clientWidth, int clientHeight,
                   const std::vector<Rect>& screenAreas) {
    const int frameHeight = kTitleBarAllowance + clientHeight;
    const Rect reachable{topLeft.x, topLeft.y, clientWidth,
                         kTitleBarAllowance + std::min(clientHeight, kVisibleBelowTitleBar)};
    // The empty list must leave here, as front() below needs an element. A band straddling two
    // areas counts as unreachable.
    if (screenAreas.empty() || std::any_of(screenAreas.begin(), screenAreas.end(),
                                           [&](const Rect& a) { return Contains(a, reachable); })) {
        return topLeft;
    }
    const Point middle{topLeft.x + clientWidth / 2, topLeft.y + frameHeight / 2};
    const Rect* nearest = &screenAreas.front();
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const Rect& area : screenAreas) {
        // Strictly less, so the area listed first wins a tie.
        if (const std::int64_t d = DistanceSquared(area, middle); d < best) {
            best = d;
            nearest = &area;
        }
    }
    return {ClampSpan(topLeft.x, clientWidth, nearest->x, nearest->width),
            ClampSpan(topLeft.y, frameHeight, nearest->y, nearest->height)};
}

}  // namespace tonvaro
