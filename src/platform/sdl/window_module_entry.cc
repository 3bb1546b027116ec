// The entry point of the window module (libtrellis-window.so).
#include <exception>
#include <memory>

#include "platform/sdl/window_display.h"
#include "platform/window_module.h"

extern "C" __attribute__((visibility("default"))) trellis::PreviewDisplay* trellis_window_open(
    std::int32_t interfaceVersion) {
  if (interfaceVersion != trellis::kWindowModuleInterface) return nullptr;
  // Nothing may be thrown across the C entry point; a display that cannot
  // be made is one that cannot start.
  try {
    return trellis::sdl::openWindowDisplay().release();
  } catch (const std::exception&) {
    return nullptr;
  }
}
