// Owning handles for cairo surfaces and contexts and a status check, for
// the tools that draw with cairo (they link cairo themselves).
#pragma once

#include <cairo.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace trellis::tools {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

// Throws std::runtime_error naming `what` unless cairo reports success.
inline void check(cairo_status_t status, const char* what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error(std::string("cairo: ") + what + ": " + cairo_status_to_string(status));
  }
}

}  // namespace trellis::tools
