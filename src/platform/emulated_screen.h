// The screen of the preview on today's machines: the operations of the
// screen layer on an emulated adapter, shown by a PreviewDisplay.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framebuffer.h"
#include "platform/preview_display.h"
#include "platform/screen.h"

namespace trellis {

class EmulatedScreen final : public Screen {
 public:
  // Chooses the display when the first graphics mode is entered, so a run
  // without a preview never opens a window. The chooser may return nullptr:
  // the picture is then drawn but not shown, and key waits return at once.
  using DisplayChooser = std::function<std::unique_ptr<PreviewDisplay>()>;
  explicit EmulatedScreen(DisplayChooser chooser);
  // A fixed display (nullptr for none).
  explicit EmulatedScreen(std::unique_ptr<PreviewDisplay> display);
  // An open display is closed, so the console is back as it was.
  ~EmulatedScreen() override;

  EmulatedScreen(const EmulatedScreen&) = delete;
  EmulatedScreen& operator=(const EmulatedScreen&) = delete;

  // Entering a graphics mode opens the display; entering a text mode closes
  // it. Switching between two graphics modes reopens it at the new extent.
  void setVideoMode(std::int32_t mode) override;
  // lineKind is always 1 (a line) from the program and is not looked at.
  void drawScreenLine(std::int32_t column1, std::int32_t row1, std::int32_t column2,
                      std::int32_t row2, std::int32_t colour, std::int32_t lineKind,
                      std::int32_t hercules) override;
  void plotScreenDot(std::int32_t column, std::int32_t row, std::int32_t colour,
                     std::int32_t hercules) override;
  // Shows the finished picture, then waits for one key. Outside a graphics
  // mode nothing is shown and nothing is waited for.
  void waitForKey() override;
  void setCaption(std::string_view caption) override { caption_ = std::string(caption); }

  [[nodiscard]] const Framebuffer& framebuffer() const { return framebuffer_; }

 private:
  void closeDisplay();

  Framebuffer framebuffer_;
  DisplayChooser chooser_;
  std::unique_ptr<PreviewDisplay> display_;
  bool chosen_ = false;
  bool open_ = false;
  std::string caption_;
};

}  // namespace trellis
