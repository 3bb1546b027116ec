/*
 * Picks how a preview reaches the user and wraps the choice in an EmulatedScreen.
 * makePreviewScreen builds a callable that gathers the facts (display variables, an actual attempt
 * to open the window, a terminal test), passes them to choosePreviewBackEnd and returns the
 * matching display. The window attempt comes before the choice because its outcome is one of the
 * inputs.
 */
#include "platform/preview_screen.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/emulated_screen.h"
#include "platform/key_wait.h"
#include "platform/terminal_picture.h"

namespace trellis {

namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable that is set but empty counts as not named.
  return value != nullptr && value[0] != '\0';
}

// The terminal picture together with the terminal its key comes from.
class OwnedTerminalPicture final : public PreviewDisplay {
 public:
  OwnedTerminalPicture(std::FILE* out, int keys) : keys_(keys), picture_(out, keys) {}
  ~OwnedTerminalPicture() override {
    // The picture was given the same descriptor, so it is closed first; its own destructor runs
    // only after this body, when the descriptor is gone.
    picture_.close();
    if (keys_ >= 0) ::close(keys_);
  }
  void open(const Framebuffer& f, std::string_view caption) override { picture_.open(f, caption); }
  void show(const Framebuffer& f) override { picture_.show(f); }
  void waitForKey() override { picture_.waitForKey(); }
  void close() override { picture_.close(); }

 private:
  int keys_;
  TerminalPicture picture_;
};

}  // namespace

PreviewBackEnd choosePreviewBackEnd(bool displayNamed, bool windowOpens, bool outputIsTerminal) {
  if (displayNamed && windowOpens) return PreviewBackEnd::window;
  if (outputIsTerminal) return PreviewBackEnd::terminal;
  return PreviewBackEnd::none;
}

void NoticeDisplay::show(const Framebuffer& /*framebuffer*/) {
  sink_.writeRecord(" " + std::string(kPreviewUnavailable), false);
}

std::unique_ptr<Screen> makePreviewScreen(PreviewScreenOptions options) {
  auto chooser = [options = std::move(options)]() -> std::unique_ptr<PreviewDisplay> {
    const bool displayNamed = named("DISPLAY") || named("WAYLAND_DISPLAY");
    std::unique_ptr<PreviewDisplay> window;
    // Without a named display the window is not even tried. A window that did open is always the
    // one chosen, so none is opened and then dropped.
    if (displayNamed && options.openWindow) window = options.openWindow();
    const bool outputIsTerminal = options.out != nullptr && ::isatty(::fileno(options.out)) == 1;
    switch (choosePreviewBackEnd(displayNamed, window != nullptr, outputIsTerminal)) {
      case PreviewBackEnd::window:
        return window;
      case PreviewBackEnd::terminal:
        // The terminal is opened only in this case, and the new object takes over closing it.
        return std::make_unique<OwnedTerminalPicture>(options.out, openControllingTerminal());
      case PreviewBackEnd::none:
        break;
    }
    if (options.notice == nullptr) return nullptr;
    return std::make_unique<NoticeDisplay>(*options.notice);
  };
  return std::make_unique<EmulatedScreen>(std::move(chooser));
}

}  // namespace trellis
