/*
 * Draws a grid with one cell for each font code, holding the code number, a small cross at the
 * glyph's origin and the glyph itself. Everything goes onto one canvas, which is saved once after
 * the last cell. The numbers use the driver's own font, so missing digits show there too.
 */
#include "driver_preview.h"

#include <string>

#include "cairo_canvas.h"
#include "output/stroke_text.h"

namespace trellis::drv {

std::optional<std::string> drawFontTable(const DeviceProfile& profile,
                                         const std::filesystem::path& png) {
  constexpr int kColumns = 16, kRows = 10, kCell = 72, kMargin = 24;
  constexpr double kSize = 40;  // pixels per character size
  Canvas c(2 * kMargin + kColumns * kCell, 2 * kMargin + kRows * kCell);
  for (int code = kFirstFontCode; code <= kLastFontCode; ++code) {
    const int i = code - kFirstFontCode;
    // Cells fill row by row: i = 17 is column 1, row 1, at (96, 96).
    const double x0 = kMargin + (i % kColumns) * kCell, y0 = kMargin + (i / kColumns) * kCell;
    c.colour(0.8, 0.8, 0.8);
    cairo_set_line_width(c.cr.get(), 1);
    // The half pixel keeps a line of width 1 on a single row of pixels instead of blurring it over
    // two.
    cairo_rectangle(c.cr.get(), x0 + 0.5, y0 + 0.5, kCell, kCell);
    cairo_stroke(c.cr.get());
    // Letters stand on a baseline; plot symbols sit on the cell origin.
    const bool symbol = code >= 175;
    const double ox = symbol ? x0 + kCell / 2.0 : x0 + (kCell - kSize) / 2;
    const double oy = symbol ? y0 + kCell / 2.0 + 6 : y0 + kCell - 16;
    c.colour(0.9, 0.5, 0.5);
    c.line(ox - 3, oy, ox + 3, oy, 1);
    c.line(ox, oy - 3, ox, oy + 3, 1);
    c.colour(0.4, 0.4, 0.4);
    c.label(profile.strokeFont, x0 + 3, y0 + 11, 10, std::to_string(code));
    c.colour(0, 0, 0);
    c.label(profile.strokeFont, ox, oy, kSize, std::string(1, static_cast<char>(code)), 1.6);
  }
  return c.save(png);
}

}  // namespace trellis::drv
