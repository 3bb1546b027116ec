#include "trellis-plot/cairo_draw.h"

#include <algorithm>

namespace trellis::plot {

namespace {

// One cairo path holding every polyline of a run is slow to stroke (its
// whole outline is sorted at once), and one stroke per polyline pays the
// call for each symbol; strokes of about a thousand points are quickest.
constexpr std::size_t kPointsPerStroke = 1024;

}  // namespace

PictureRows rowSpansOf(const Picture& picture, double pixelsPerInch, double lineWidthPoints) {
  // Half the line and its round cap, and a pixel of antialiasing either side.
  const double margin = lineWidthPoints / kPointsPerInch * pixelsPerInch / 2.0 + 2.0;
  PictureRows spans;
  spans.reserve(picture.runs.size());
  for (const PenRun& run : picture.runs) {
    std::vector<RowSpan>& of = spans.emplace_back();
    of.reserve(run.polylineCount());
    for (std::size_t k = 0; k < run.polylineCount(); ++k) {
      float low = run.points[run.starts[k]].y, high = low;
      for (std::size_t i = run.starts[k] + 1; i < run.polylineEnd(k); ++i) {
        low = std::min(low, run.points[i].y);
        high = std::max(high, run.points[i].y);
      }
      of.push_back({static_cast<float>((kPageHeight - high) * pixelsPerInch - margin),
                    static_cast<float>((kPageHeight - low) * pixelsPerInch + margin)});
    }
  }
  return spans;
}

void drawPicture(cairo_t* cr, const Picture& picture, double unitsPerInch, double lineWidthPoints,
                 const Band* band) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  if (band != nullptr) cairo_translate(cr, 0.0, -static_cast<double>(band->top));
  // Page inches, y upwards from the lower-left corner.
  cairo_scale(cr, unitsPerInch, -unitsPerInch);
  cairo_translate(cr, 0.0, -static_cast<double>(kPageHeight));
  cairo_set_line_width(cr, lineWidthPoints / kPointsPerInch);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const float bandTop = band != nullptr ? static_cast<float>(band->top) : 0.0f;
  const float bandBottom = band != nullptr ? static_cast<float>(band->top + band->rows) : 0.0f;
  for (std::size_t r = 0; r < picture.runs.size(); ++r) {
    const PenRun& run = picture.runs[r];
    if (run.points.empty()) continue;
    cairo_set_source_rgb(cr, run.colour.r / 255.0, run.colour.g / 255.0, run.colour.b / 255.0);
    // A band strokes the same groups of polylines as the whole page, less
    // those it cannot see, so that overlapping lines blend alike.
    std::size_t pending = 0;
    bool drawn = false;
    for (std::size_t k = 0; k < run.polylineCount(); ++k) {
      const std::size_t end = run.polylineEnd(k);
      std::size_t i = run.starts[k];
      pending += end - i;
      const bool seen = band == nullptr || ((*band->spans)[r][k].bottom >= bandTop &&
                                            (*band->spans)[r][k].top <= bandBottom);
      if (seen) {
        cairo_move_to(cr, run.points[i].x, run.points[i].y);
        for (++i; i < end; ++i) cairo_line_to(cr, run.points[i].x, run.points[i].y);
        drawn = true;
      }
      if (pending >= kPointsPerStroke) {
        if (drawn) cairo_stroke(cr);
        pending = 0;
        drawn = false;
      }
    }
    if (drawn) cairo_stroke(cr);
  }
}

}  // namespace trellis::plot
