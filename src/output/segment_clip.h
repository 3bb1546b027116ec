// Cutting a segment to a box (Liang-Barsky, in double): the screen preview
// and trellis-plot both keep far-off ends out of their integer and fixed-
// point coordinates with it.
#pragma once

#include <optional>

namespace trellis {

struct ClipBox {
  double left, right, bottom, top;
};

// The sides of a ClipBox, in the order the clipper tests them.
enum class ClipSide { none = -1, left = 0, right = 1, bottom = 2, top = 3 };

// The part of a segment inside the box, as parameters of the segment
// (0 at its first end, 1 at its second) and the sides it crosses there
// (none for an end inside the box).
struct SegmentClip {
  double enter = 0.0;
  double leave = 1.0;
  ClipSide enterSide = ClipSide::none;
  ClipSide leaveSide = ClipSide::none;
};

// nullopt when nothing of the segment (x0, y0)-(x1, y1) lies inside.
[[nodiscard]] inline std::optional<SegmentClip> clipSegment(const ClipBox& box, double x0,
                                                            double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.left, box.right - x0, y0 - box.bottom, box.top - y0};
  SegmentClip clip;
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return std::nullopt;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > clip.leave) return std::nullopt;
      if (t > clip.enter) clip.enter = t, clip.enterSide = static_cast<ClipSide>(i);
    } else {
      if (t < clip.enter) return std::nullopt;
      if (t < clip.leave) clip.leave = t, clip.leaveSide = static_cast<ClipSide>(i);
    }
  }
  return clip;
}

}  // namespace trellis
