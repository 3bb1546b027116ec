// What shows the emulated adapter to a person: a window, a picture on the
// terminal, or a notice that nothing can be shown.
#pragma once

#include <string_view>

#include "platform/framebuffer.h"

namespace trellis {

class PreviewDisplay {
 public:
  virtual ~PreviewDisplay() = default;
  // The adapter entered a graphics mode. `caption` names the picture (the
  // plot file). The framebuffer outlives the display's use of it.
  virtual void open(const Framebuffer& framebuffer, std::string_view caption) = 0;
  // The picture is complete: show it.
  virtual void show(const Framebuffer& framebuffer) = 0;
  // Waits for one key press (or the window closing) and consumes it.
  // Returns at once when no key can come.
  virtual void waitForKey() = 0;
  // Back to text mode: the console is left as it was before open().
  virtual void close() = 0;
};

}  // namespace trellis
