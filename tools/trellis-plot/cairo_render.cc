#include "trellis-plot/cairo_render.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <memory>
#include <stdexcept>

#include "trellis-plot/cairo_draw.h"
#include "trellis-plot/raster_render.h"

namespace trellis::plot {

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string renderWithCairo(const Picture& picture, Format format, const RenderOptions& options) {
  if (format == Format::png) return renderPng(picture, options);

  std::string out;
  const double widthPt = kPageWidth * kPointsPerInch;
  const double heightPt = kPageHeight * kPointsPerInch;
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
    drawPicture(cr.get(), picture, kPointsPerInch, options.lineWidthPoints);
    check(cairo_status(cr.get()), "drawing");
    cairo_show_page(cr.get());
  }
  cairo_surface_finish(surface.get());
  check(cairo_surface_status(surface.get()), "finishing the file");
  return out;
}

}  // namespace trellis::plot
