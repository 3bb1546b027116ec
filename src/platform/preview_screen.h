// The screen of a real run: the emulated adapter, shown in a window when
// there is a display, on the terminal when there is only a terminal, and
// not at all (one line says so) when there is neither.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#include "format/record_io.h"
#include "platform/preview_display.h"
#include "platform/screen.h"

namespace trellis {

enum class PreviewBackEnd { window, terminal, none };

// The choice: a window when a display is named (DISPLAY or
// WAYLAND_DISPLAY) and the window opens, else the terminal when standard
// output is one, else nothing.
[[nodiscard]] PreviewBackEnd choosePreviewBackEnd(bool displayNamed, bool windowOpens,
                                                  bool outputIsTerminal);

// The line written when the preview cannot be shown.
inline constexpr std::string_view kPreviewUnavailable =
    "The preview cannot be shown: no display and no terminal.";

// Shows nothing: writes kPreviewUnavailable (with the leading blank of the
// program's lines) to `sink` when the picture is ready, and never waits.
class NoticeDisplay final : public PreviewDisplay {
 public:
  explicit NoticeDisplay(RecordSink& sink) : sink_(sink) {}
  void open(const Framebuffer&, std::string_view) override {}
  void show(const Framebuffer& framebuffer) override;
  void waitForKey() override {}
  void close() override {}

 private:
  RecordSink& sink_;
};

struct PreviewScreenOptions {
  // Opens the window back end, or returns nullptr when it cannot (no
  // display, or its library fails to start). Empty when the program is
  // built without one.
  std::function<std::unique_ptr<PreviewDisplay>()> openWindow;
  // Where the terminal picture goes; tested with isatty.
  std::FILE* out = stdout;
  // Where the notice goes when nothing can be shown: the console, so it
  // reaches the user even while answers are replayed. Must outlive the
  // screen; nullptr writes nothing.
  RecordSink* notice = nullptr;
};

// The back end is chosen when the first preview begins, not before, so a
// run without a preview never opens a window. The key that ends a
// preview is read from the controlling terminal (/dev/tty).
[[nodiscard]] std::unique_ptr<Screen> makePreviewScreen(PreviewScreenOptions options);

}  // namespace trellis
