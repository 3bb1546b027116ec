#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "output/preview_draw.h"
#include "output/stroke_text.h"
#include "platform/emulated_screen.h"
#include "platform/preview_screen.h"
#include "support/session_fakes.h"

namespace trellis {
namespace {

using testing::FakeSession;
using testing::RecordingScreen;

// Logs what the screen asks of its display.
class LoggingDisplay final : public PreviewDisplay {
 public:
  explicit LoggingDisplay(std::vector<std::string>& log) : log_(log) {}
  void open(const Framebuffer& f, std::string_view caption) override {
    log_.push_back("open " + std::to_string(f.width()) + "x" + std::to_string(f.height()) + " " +
                   std::string(caption));
  }
  void show(const Framebuffer& f) override {
    log_.push_back("show " + std::to_string(f.shownColour(1, 1)));
  }
  void waitForKey() override { log_.push_back("wait"); }
  void close() override { log_.push_back("close"); }

 private:
  std::vector<std::string>& log_;
};

TEST(EmulatedScreen, PreviewLifecycleReachesTheDisplay) {
  std::vector<std::string> log;
  int chosen = 0;
  {
    EmulatedScreen screen([&] {
      ++chosen;
      return std::make_unique<LoggingDisplay>(log);
    });
    EXPECT_EQ(chosen, 0);  // nothing is opened before a preview
    screen.setCaption("DEMO.PLT");
    screen.setVideoMode(16);
    screen.drawScreenLine(0, 0, 5, 5, 4, 1, 0);
    screen.waitForKey();
    screen.setVideoMode(2);
    screen.waitForKey();  // in text mode: nothing shown, nothing waited for
    screen.setVideoMode(6);
    screen.setVideoMode(16);                                // one graphics mode to another reopens
    EXPECT_EQ(screen.framebuffer().storedColour(1, 1), 0);  // and clears
  }  // an open display is closed on the way out
  EXPECT_EQ(chosen, 1);
  const std::vector<std::string> expected = {
      "open 640x350 DEMO.PLT", "show 4", "wait", "close", "open 640x200 DEMO.PLT", "close",
      "open 640x350 DEMO.PLT", "close"};
  EXPECT_EQ(log, expected);
}

TEST(EmulatedScreen, WithoutADisplayTheKeyWaitReturns) {
  EmulatedScreen screen(std::unique_ptr<PreviewDisplay>{});
  screen.setVideoMode(1);
  screen.drawScreenLine(9, 5, 9, 5, 0, 1, 1);
  screen.plotScreenDot(0, 0, 0, 1);
  screen.waitForKey();
  EXPECT_EQ(screen.framebuffer().herculesPage()[8192 + 90 + 1], 0x40);
  EXPECT_EQ(screen.framebuffer().herculesPage()[0], 0x80);
}

TEST(PreviewScaling, PageToPixel) {
  struct Case {
    std::int32_t width, height;
    float x, y;
    std::int32_t column, row;
  };
  const Case cases[] = {
      {640, 200, 8.5f, 11.0f, 639, 1},
      {640, 200, 0.0f, 0.0f, 0, 200},
      {640, 350, 8.5f, 11.0f, 639, 1},
      {640, 400, 0.0f, 11.0f, 0, 1},
      {719, 347, 8.5f, 11.0f, 718, 1},
      {719, 347, 0.0f, 0.0f, 0, 347},
      // Truncation toward zero on both sides of the page's edges.
      {640, 200, 4.25f, 5.5f, 319, 101},
      {640, 200, -0.01f, -0.01f, 0, 200},
      {640, 200, -0.1f, 11.5f, -7, -8},
  };
  for (const Case& c : cases) {
    DeviceProfile device;
    device.screenWidth = c.width;
    device.screenHeight = c.height;
    const Pixel p = pageToPixel(device, c.x, c.y);
    EXPECT_EQ(p.column, c.column) << c.width << "x" << c.height << " " << c.x << "," << c.y;
    EXPECT_EQ(p.row, c.row) << c.width << "x" << c.height << " " << c.x << "," << c.y;
  }
}

TEST(StrokeFont, SignedByteRule) {
  const std::pair<std::uint8_t, int> cases[] = {{175, -81}, {174, 174}, {0, 0},
                                                {255, -1},  {226, -30}, {30, 30}};
  for (const auto& [byte, value] : cases) EXPECT_EQ(strokeCoordinate(byte), value) << int(byte);
}

// A device whose scaling is 100 pixels an inch, so stroke ends are easy to
// read: column = 100 x, row = 1101 - 100 y.
class PreviewText : public ::testing::Test {
 protected:
  PreviewText() {
    fake->device.screenWidth = 851;
    fake->device.screenHeight = 1101;
    fake->device.monitorType = 3;
    // 'A': a line right, a pen-up move, a line left, then down through a
    // negative coordinate (226 is -30).
    StrokeGlyph& a = fake->device.strokeFont.glyphs['A' - 32];
    const std::uint8_t points[] = {0, 0, 2, 30, 0, 2, 30, 30, 3, 0, 30, 2, 0, 226, 2};
    a.count = 5;
    std::copy(std::begin(points), std::end(points), a.points.begin());
  }
  std::vector<std::array<std::int32_t, 4>> lines() const {
    std::vector<std::array<std::int32_t, 4>> out;
    for (const auto& l : fake.screen.lines) out.push_back({l.c1, l.r1, l.c2, l.r2});
    return out;
  }
  FakeSession fake;
};

TEST_F(PreviewText, HorizontalCharactersAdvanceOneSizeEach) {
  // Code 31 and 186 lie outside the font: nothing drawn, but they advance.
  previewText(*fake, 1.0f, 2.0f, 0.5f, 0,
              "A\x1f"
              "A\xba",
              9);
  const std::vector<std::array<std::int32_t, 4>> expected = {
      {100, 901, 150, 901}, {150, 851, 100, 851}, {100, 851, 100, 951},
      {200, 901, 250, 901}, {250, 851, 200, 851}, {200, 851, 200, 951}};
  EXPECT_EQ(lines(), expected);
  for (const auto& l : fake.screen.lines) {
    EXPECT_EQ(l.colour, 9);
    EXPECT_EQ(l.kind, 1);
    EXPECT_EQ(l.hercules, 0);
  }
}

TEST_F(PreviewText, VerticalCharactersTurnCounterClockwise) {
  previewText(*fake, 1.0f, 2.0f, 0.5f, 1, "AA", 2);
  // (a, b) lands at (x - b size/30, y + a size/30).
  const std::vector<std::array<std::int32_t, 4>> expected = {
      {100, 901, 100, 851}, {50, 851, 50, 901}, {50, 901, 150, 901},
      {100, 851, 100, 801}, {50, 801, 50, 851}, {50, 851, 150, 851}};
  EXPECT_EQ(lines(), expected);
}

TEST_F(PreviewText, HerculesFlagFollowsTheMonitorType) {
  for (const auto& [type, flag] : {std::pair{6, 1}, std::pair{2, 0}, std::pair{5, 0}}) {
    fake.screen.lines.clear();
    fake->device.monitorType = type;
    previewLine(*fake, 1.0f, 1.0f, 2.0f, 2.0f, 1);
    previewText(*fake, 1.0f, 2.0f, 0.5f, 0, "A", 1);
    ASSERT_EQ(fake.screen.lines.size(), 4u);
    for (const auto& l : fake.screen.lines) EXPECT_EQ(l.hercules, flag) << type;
  }
}

TEST(PreviewLine, NonFiniteEndsAreSkipped) {
  FakeSession fake;
  fake->device.screenWidth = 640;
  fake->device.screenHeight = 200;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  previewLine(*fake, nan, 1.0f, 2.0f, 2.0f, 1);
  previewLine(*fake, 1.0f, 1.0f, 2.0f, -inf, 1);
  previewLine(*fake, inf, inf, inf, inf, 1);
  EXPECT_TRUE(fake.screen.lines.empty());
}

// Lines with an end far off the page, drawn on the emulated adapter: what
// shows is the part of the true line that crosses the screen.
TEST(PreviewLine, FarOffEndsShowOnlyTheirVisiblePart) {
  testing::FakeConsole console;
  testing::MemoryFileSystem files;
  EmulatedScreen screen(std::unique_ptr<PreviewDisplay>{});
  Session session(console, files, screen);
  session.device.screenWidth = 640;
  session.device.screenHeight = 200;
  session.device.monitorType = 2;
  screen.setVideoMode(6);
  previewLine(session, 4.25f, 5.5f, 1.0e30f, 5.5f, 1);   // to the right, off any screen
  previewLine(session, 4.25f, 5.5f, 4.25f, -3.0e9f, 1);  // straight down, far below
  int lit = 0;
  for (std::int32_t r = 0; r < 200; ++r) {
    for (std::int32_t c = 0; c < 640; ++c) {
      const bool on = screen.framebuffer().shownColour(c, r) != 0;
      lit += on;
      if (on) {
        EXPECT_TRUE((r == 101 && c >= 319) || (c == 319 && r >= 101)) << c << "," << r;
      }
    }
  }
  EXPECT_EQ(lit, (640 - 319) + (200 - 101) - 1);
}

// A slanting line towards a point far off the page keeps its slope on the
// screen: from the middle towards (1e30, 1e30) inches it climbs 199/11 rows
// for every 639/8.5 columns.
TEST(PreviewLine, FarOffEndsKeepTheLinesDirection) {
  testing::FakeConsole console;
  testing::MemoryFileSystem files;
  EmulatedScreen screen(std::unique_ptr<PreviewDisplay>{});
  Session session(console, files, screen);
  session.device.screenWidth = 640;
  session.device.screenHeight = 200;
  screen.setVideoMode(6);
  previewLine(session, 4.25f, 5.5f, 1.0e30f, 1.0e30f, 1);
  const double slope = (199.0 / 11.0) / (639.0 / 8.5);
  for (std::int32_t c = 319; c < 640; c += 40) {
    const auto row = static_cast<std::int32_t>(std::lround(101.0 - (c - 319) * slope));
    bool near = false;
    for (std::int32_t r = row - 2; r <= row + 2; ++r)
      near |= screen.framebuffer().shownColour(c, r) != 0;
    EXPECT_TRUE(near) << "column " << c << " near row " << row;
  }
}

TEST(PreviewScreen, ChoiceOfBackEnd) {
  struct Case {
    bool display, windowOpens, terminal;
    PreviewBackEnd expected;
  };
  const Case cases[] = {
      {true, true, true, PreviewBackEnd::window},    {true, true, false, PreviewBackEnd::window},
      {true, false, true, PreviewBackEnd::terminal}, {false, false, true, PreviewBackEnd::terminal},
      {false, true, true, PreviewBackEnd::terminal}, {true, false, false, PreviewBackEnd::none},
      {false, false, false, PreviewBackEnd::none},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choosePreviewBackEnd(c.display, c.windowOpens, c.terminal), c.expected)
        << c.display << c.windowOpens << c.terminal;
  }
}

// No display and output into a file: one line says so and the preview goes
// on at once, every time one is asked for.
TEST(PreviewScreen, NeitherDisplayNorTerminalWritesOneLineAndGoesOn) {
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  testing::FakeConsole console;
  int windowsAsked = 0;
  {
    std::unique_ptr<Screen> screen =
        makePreviewScreen({.openWindow = [&]() -> std::unique_ptr<PreviewDisplay> {
                             ++windowsAsked;
                             return nullptr;
                           },
                           .out = file,
                           .notice = &console});
    for (int preview = 0; preview < 2; ++preview) {
      screen->setVideoMode(16);
      screen->drawScreenLine(0, 0, 100, 100, 15, 1, 0);
      screen->waitForKey();
      screen->setVideoMode(2);
    }
  }
  std::fclose(file);
  if (!display.empty()) ::setenv("DISPLAY", display.c_str(), 1);
  if (!wayland.empty()) ::setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
  EXPECT_EQ(windowsAsked, 0);  // no display named: no window tried
  EXPECT_EQ(console.transcript(), " " + std::string(kPreviewUnavailable) + "\n " +
                                      std::string(kPreviewUnavailable) + "\n");
}

}  // namespace
}  // namespace trellis
