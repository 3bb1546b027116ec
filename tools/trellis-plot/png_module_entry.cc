// The entry point of the PNG module (libtrellis-plot-png.so).
#include <exception>
#include <new>

#include "trellis-plot/png_module.h"

extern "C" __attribute__((visibility("default"))) bool trellis_plot_render_png(
    std::int32_t interfaceVersion, const trellis::plot::Picture* picture,
    const trellis::plot::RenderOptions* options, std::string* png, std::string* error) {
  if (interfaceVersion != trellis::plot::kPngModuleInterface) {
    *error = "the PNG module was built for another trellis-plot";
    return false;
  }
  try {
    *png = trellis::plot::renderWithCairo(*picture, trellis::plot::Format::png, *options);
    return true;
  } catch (const std::bad_alloc&) {
    *error = "out of memory drawing the PNG";
  } catch (const std::exception& e) {
    *error = e.what();
  }
  return false;
}
