// The screen of the preview: the operations the picture needs.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellis {

class Screen {
 public:
  virtual ~Screen() = default;
  // Above 1: the video mode of that number (6: 640x200, 16: 640x350,
  // 64 and 72: 640x400, 2: text); 1: Hercules graphics; 0: Hercules text.
  virtual void setVideoMode(std::int32_t mode) = 0;
  // A straight line of pixels, both ends included (Bresenham stepping).
  virtual void drawScreenLine(std::int32_t column1, std::int32_t row1, std::int32_t column2,
                              std::int32_t row2, std::int32_t colour, std::int32_t lineKind,
                              std::int32_t hercules) = 0;
  // Sets one pixel; pixels outside the current mode's extent are ignored.
  virtual void plotScreenDot(std::int32_t column, std::int32_t row, std::int32_t colour,
                             std::int32_t hercules) = 0;
  // Waits for one key press, without echo, and consumes it.
  virtual void waitForKey() = 0;
  // Names what is shown (the plot file), for back ends that have a title.
  virtual void setCaption(std::string_view /*caption*/) {}
};

// A screen that shows nothing and never waits.
class NullScreen final : public Screen {
 public:
  void setVideoMode(std::int32_t) override {}
  void drawScreenLine(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                      std::int32_t, std::int32_t) override {}
  void plotScreenDot(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void waitForKey() override {}
};

}  // namespace trellis
