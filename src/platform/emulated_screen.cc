#include "platform/emulated_screen.h"

#include <utility>

namespace trellis {

EmulatedScreen::EmulatedScreen(DisplayChooser chooser) : chooser_(std::move(chooser)) {}

EmulatedScreen::EmulatedScreen(std::unique_ptr<PreviewDisplay> display)
    : display_(std::move(display)), chosen_(true) {}

EmulatedScreen::~EmulatedScreen() { closeDisplay(); }

void EmulatedScreen::closeDisplay() {
  if (open_ && display_) display_->close();
  open_ = false;
}

void EmulatedScreen::setVideoMode(std::int32_t mode) {
  closeDisplay();
  framebuffer_.setMode(mode);
  if (!framebuffer_.showsPicture()) return;
  if (!chosen_) {
    chosen_ = true;
    if (chooser_) display_ = chooser_();
  }
  if (display_) display_->open(framebuffer_, caption_);
  open_ = true;
}

void EmulatedScreen::drawScreenLine(std::int32_t column1, std::int32_t row1, std::int32_t column2,
                                    std::int32_t row2, std::int32_t colour,
                                    std::int32_t /*lineKind*/, std::int32_t hercules) {
  framebuffer_.drawLine(column1, row1, column2, row2, colour, hercules);
}

void EmulatedScreen::plotScreenDot(std::int32_t column, std::int32_t row, std::int32_t colour,
                                   std::int32_t hercules) {
  framebuffer_.setPixel(column, row, colour, hercules);
}

void EmulatedScreen::waitForKey() {
  if (!open_ || !display_) return;
  display_->show(framebuffer_);
  display_->waitForKey();
}

}  // namespace trellis
