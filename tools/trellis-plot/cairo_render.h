// SVG, PDF, PNG and PostScript pictures through cairo. This file and its .cc
// are the only ones that see cairo.
#pragma once

#include <string>

#include "trellis-plot/formats.h"
#include "trellis-plot/picture.h"

namespace trellis::plot {

struct RenderOptions {
  int dpi = 150;              // PNG only
  double lineWidthPoints = 0.5;
};

inline constexpr int kMinDpi = 10;
inline constexpr int kMaxDpi = 600;  // 5100 x 6600 pixels, 135 MB of image

// The bytes of the whole file: an 8.5 x 11 inch page, white, with the
// picture's lines stroked in their colours with round caps and joins, one
// path per pen run (split after about a thousand points). A PNG whose pens
// are all gray is written as a grayscale image. REQUIRES: format is svg, pdf, png or ps. Throws
// std::runtime_error when cairo fails.
[[nodiscard]] std::string renderWithCairo(const Picture& picture, Format format,
                                          const RenderOptions& options);

}  // namespace trellis::plot
