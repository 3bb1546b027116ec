// Stroking a picture on a cairo context, shared by the vector formats and
// the banded raster drawing. Internal to trellis-plot; with cairo_render.cc
// and raster_render.cc the only files that see cairo.
#pragma once

#include <cairo.h>

#include <vector>

#include "common/cairo_handles.h"
#include "trellis-plot/picture.h"

namespace trellis::plot {

inline constexpr double kPointsPerInch = 72.0;

using tools::check;
using tools::ContextPtr;
using tools::SurfacePtr;

// The image rows (counted from the top, at the raster's resolution) each
// polyline can touch, ink and antialiasing included: by run, then polyline.
struct RowSpan {
  float top, bottom;
};
using PictureRows = std::vector<std::vector<RowSpan>>;
[[nodiscard]] PictureRows rowSpansOf(const Picture& picture, double pixelsPerInch,
                                     double lineWidthPoints);

// Image rows [top, top + rows) drawn on a surface whose row 0 is `top`:
// polylines whose spans miss them are left out.
struct Band {
  int top = 0;
  int rows = 0;
  const PictureRows* spans = nullptr;
};

// White page, then every run's polylines stroked in its colour with round
// caps and joins. The strokes fall at the same places with or without a
// band, so a band shows exactly its rows of the whole picture.
void drawPicture(cairo_t* cr, const Picture& picture, double unitsPerInch, double lineWidthPoints,
                 const Band* band = nullptr);

}  // namespace trellis::plot
