#include "trellis-plot/cairo_render.h"

#include "trellis-plot/png_encode.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace trellis::plot {

namespace {

constexpr double kPointsPerInch = 72.0;

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cairo: ") + what + ": " + cairo_status_to_string(status));
  }
}

// One cairo path holding every polyline of a run is slow to stroke (its
// whole outline is sorted at once), and one stroke per polyline pays the
// call for each symbol; strokes of about a thousand points are quickest.
constexpr std::size_t kPointsPerStroke = 1024;

void draw(cairo_t* cr, const Picture& picture, double unitsPerInch, double lineWidthPoints) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // Page inches, y upwards from the lower-left corner.
  cairo_scale(cr, unitsPerInch, -unitsPerInch);
  cairo_translate(cr, 0.0, -static_cast<double>(kPageHeight));
  cairo_set_line_width(cr, lineWidthPoints / kPointsPerInch);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const PenRun& run : picture.runs) {
    if (run.points.empty()) continue;
    cairo_set_source_rgb(cr, run.colour.r / 255.0, run.colour.g / 255.0, run.colour.b / 255.0);
    std::size_t pending = 0;
    for (std::size_t k = 0; k < run.polylineCount(); ++k) {
      const std::size_t end = run.polylineEnd(k);
      std::size_t i = run.starts[k];
      pending += end - i;
      cairo_move_to(cr, run.points[i].x, run.points[i].y);
      for (++i; i < end; ++i) cairo_line_to(cr, run.points[i].x, run.points[i].y);
      if (pending >= kPointsPerStroke) {
        cairo_stroke(cr);
        pending = 0;
      }
    }
    if (pending > 0) cairo_stroke(cr);
  }
  check(cairo_status(cr), "drawing");
}

bool allGray(const Picture& picture) {
  for (const PenRun& run : picture.runs) {
    if (run.colour.r != run.colour.g || run.colour.g != run.colour.b) return false;
  }
  return true;
}

}  // namespace

std::string renderWithCairo(const Picture& picture, Format format, const RenderOptions& options) {
  std::string out;
  const double widthPt = kPageWidth * kPointsPerInch;
  const double heightPt = kPageHeight * kPointsPerInch;
  if (format == Format::png) {
    const int width = static_cast<int>(std::lround(kPageWidth * options.dpi));
    const int height = static_cast<int>(std::lround(kPageHeight * options.dpi));
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
    check(cairo_surface_status(surface.get()), "creating the image");
    {
      ContextPtr cr(cairo_create(surface.get()));
      // Four by four samples a pixel: half the time of cairo's default
      // antialiasing, with no difference to see at printing resolutions.
      cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_FAST);
      draw(cr.get(), picture, options.dpi, options.lineWidthPoints);
    }
    cairo_surface_flush(surface.get());
    return encodePng(cairo_image_surface_get_data(surface.get()), width, height,
                     cairo_image_surface_get_stride(surface.get()), allGray(picture));
  }

  SurfacePtr surface;
  switch (format) {
    case Format::svg:
      surface.reset(cairo_svg_surface_create_for_stream(appendBytes, &out, widthPt, heightPt));
      break;
    case Format::pdf:
      surface.reset(cairo_pdf_surface_create_for_stream(appendBytes, &out, widthPt, heightPt));
      break;
    case Format::ps:
      surface.reset(cairo_ps_surface_create_for_stream(appendBytes, &out, widthPt, heightPt));
      break;
    default:
      throw std::logic_error("renderWithCairo: not a cairo format");
  }
  check(cairo_surface_status(surface.get()), "creating the surface");
  {
    ContextPtr cr(cairo_create(surface.get()));
    draw(cr.get(), picture, kPointsPerInch, options.lineWidthPoints);
    cairo_show_page(cr.get());
  }
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()), "finishing the file");
  return out;
}

}  // namespace trellis::plot
