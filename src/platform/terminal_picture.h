// The preview shown on the terminal that runs the program, when there is
// no display for a window.
#pragma once

#include <cstdio>
#include <memory>
#include <string_view>

#include "platform/preview_display.h"
#include "platform/terminal_restore.h"

namespace trellis {

// The number of columns and rows of the terminal behind fd (TIOCGWINSZ);
// 80 by 24 when it does not say.
struct TerminalSize {
  int columns = 80;
  int rows = 24;
};
[[nodiscard]] TerminalSize terminalSize(int fd);

class TerminalPicture final : public PreviewDisplay {
 public:
  // `out`: the terminal the picture is drawn on. `keys`: the terminal the
  // key is read from, -1 when no key can come (the wait then returns at
  // once). Both stay owned by the caller.
  TerminalPicture(std::FILE* out, int keys);
  ~TerminalPicture() override;

  // Switches to the terminal's alternate screen and hides the cursor; the
  // dialogue's screen comes back untouched when the preview ends.
  void open(const Framebuffer& framebuffer, std::string_view caption) override;
  // Draws the picture fitted to the terminal's size.
  void show(const Framebuffer& framebuffer) override;
  // Waits for one key; a terminal resized meanwhile gets the picture drawn
  // again at its new size.
  void waitForKey() override;
  void close() override;

 private:
  void draw(const Framebuffer& framebuffer);

  std::FILE* out_;
  int keys_;
  const Framebuffer* shown_ = nullptr;
  TerminalSize drawnSize_;
  std::unique_ptr<TerminalRestore> restore_;
};

}  // namespace trellis
