// PNG pictures are drawn by cairo, which lives in a module of its own
// (libtrellis-plot-png.so, beside trellis-plot) loaded only when a PNG is
// asked for: SVG, PDF, PostScript, HP-GL and listings never load cairo and
// the libraries behind it. This is the one place that opens the module.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "trellis-plot/cairo_render.h"
#include "trellis-plot/picture.h"

namespace trellis::plot {

inline constexpr std::string_view kPngModuleFile = "libtrellis-plot-png.so";
// Names a module to use instead, for tests and unusual layouts.
inline constexpr const char* kPngModuleVariable = "TRELLIS_PLOT_PNG_MODULE";
inline constexpr const char* kPngModuleEntry = "trellis_plot_render_png";
// The version of what crosses between the two: Picture, RenderOptions and
// std::string as this program lays them out.
inline constexpr std::int32_t kPngModuleInterface = 2;

}  // namespace trellis::plot

// Draws `picture` as a PNG into `png`; on failure returns false with the
// reason in `error`. Nothing is thrown across the entry point.
extern "C" bool trellis_plot_render_png(std::int32_t interfaceVersion,
                                        const trellis::plot::Picture* picture,
                                        const trellis::plot::RenderOptions* options,
                                        std::string* png, std::string* error);

namespace trellis::plot {

// Where the module is looked for: the variable when set and not empty,
// else the folder of the running program, else ../lib/trellis beside it
// (an installed layout).
[[nodiscard]] std::string pngModulePath();

// The PNG file of `picture`, drawn by the module. Throws std::runtime_error
// naming the module when it is missing or cannot draw.
[[nodiscard]] std::string renderPngThroughModule(const Picture& picture,
                                                 const RenderOptions& options);

}  // namespace trellis::plot
