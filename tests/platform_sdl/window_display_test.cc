/*
 * Drives a real SDL window through WindowDisplay and checks what it draws and when its wait ends.
 * The fixture creates the display and starts SDL's timer and event subsystems, or skips the test
 * where no display can be created. One test compares pixels read back from the window with a
 * scaling computed independently from the framebuffer. The other has a timer push an event while
 * waitForKey blocks.
 */
#include "platform/sdl/window_display.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/framebuffer.h"

namespace trellis::sdl {
namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    display = WindowDisplay::create();
    if (!display) GTEST_SKIP() << "no display: " << SDL_GetError();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0);
  }
  void TearDown() override {
    display.reset();
    SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
  }
  // Pushes an event 100 ms from now, while the wait runs.
  // `pushed` turns true just before the event is pushed.
  static void pushLater(Uint32 type, Uint8 windowEvent, std::atomic<bool>& pushed) {
    // These are static because the timer callback runs after this function has returned, and a
    // lambda passed as a C function pointer cannot capture. A second call overwrites both, so the
    // previous event must have been pushed first.
    static SDL_Event event;
    static std::atomic<bool>* flag;
    SDL_zero(event);
    event.type = type;
    event.window.event = windowEvent;
    flag = &pushed;
    SDL_AddTimer(
        100,
        [](Uint32, void*) -> Uint32 {
          // Set before the push, so a wait woken by this event cannot return and find the flag
          // still false.
          flag->store(true);
          SDL_PushEvent(&event);
          // Zero stops SDL from repeating the timer.
          return 0;
        },
        nullptr);
  }
  std::unique_ptr<WindowDisplay> display;
};

// Every pixel of the window shows the framebuffer pixel it stands for: a
// centred 4:3 area, each window pixel the source pixel its offset scales
// down to, black around it.
TEST_F(Window, PixelsMatchTheFramebufferAfterScaling) {
  struct Case {
    std::int32_t mode;
    int windowWidth, windowHeight;
  };
  // Size 0 keeps the size the window opens with. 1000 by 600 leaves bars at the sides, 700 by 700
  // above and below.
  const Case cases[] = {{16, 0, 0}, {6, 1000, 600}, {1, 700, 700}};
  for (const Case& c : cases) {
    Framebuffer fb;
    fb.setMode(c.mode);
    const std::int32_t hercules = c.mode == 1 ? 1 : 0;
    for (std::int32_t k = 0; k < 16; ++k) {
      fb.drawLine(k * 40, 0, fb.width() - 1 - k * 40, fb.height() - 1, k, hercules);
    }
    fb.drawLine(0, 0, fb.width() - 1, 0, 15, hercules);
    display->open(fb, "GRAPH\x81.PLT");  // code page 437 0x81 is u-umlaut
    ASSERT_NE(display->window(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(display->window()), "GRAPH\xC3\xBC.PLT");
    if (c.windowWidth > 0) {
      SDL_SetWindowSize(display->window(), c.windowWidth, c.windowHeight);
      SDL_PumpEvents();
    }
    display->renderFrame(fb);
    int w = 0, h = 0;
    const std::vector<std::uint32_t> pixels = display->readPixels(w, h);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    ASSERT_GT(w, 0);
    if (c.windowWidth > 0) {
      EXPECT_EQ(w, c.windowWidth);
      EXPECT_EQ(h, c.windowHeight);
    } else {
      EXPECT_EQ(w * 3, h * 4);  // the window opens in 4:3
      EXPECT_GE(h, 480);
    }
    // At 1000 by 600 the area is 800 by 600 with left 100; at 700 by 700 it is 700 by 525 with top
    // 87, the odd row going below.
    const int areaW = std::min(w, h * 4 / 3), areaH = std::min(h, w * 3 / 4);
    const int left = (w - areaW) / 2, top = (h - areaH) / 2;
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        std::uint32_t expected = 0xFF000000u;
        if (x >= left && x < left + areaW && y >= top && y < top + areaH) {
          // Division rounds down, so the last offset stays inside the source: 799 * 640 / 800
          // gives 639.
          const auto sc = static_cast<std::int32_t>(std::int64_t{x - left} * fb.width() / areaW);
          const auto sr = static_cast<std::int32_t>(std::int64_t{y - top} * fb.height() / areaH);
          expected |= Framebuffer::palette()[static_cast<std::size_t>(fb.shownColour(sc, sr))];
        }
        const std::uint32_t got = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                         static_cast<std::size_t>(x)] |
                                  0xFF000000u;
        // Every mismatch is counted, but only the first five are printed.
        if (got != expected && ++mismatches <= 5) {
          ADD_FAILURE() << "mode " << c.mode << " pixel " << x << "," << y << std::hex << ": got "
                        << got << " expected " << expected;
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << "mode " << c.mode;
    display->close();
    EXPECT_EQ(display->window(), nullptr);
  }
}

TEST_F(Window, KeyPressOrClosingEndsTheWait) {
  Framebuffer fb;
  fb.setMode(16);
  const std::pair<Uint32, Uint8> endings[] = {
      {SDL_KEYDOWN, 0}, {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE}, {SDL_QUIT, 0}};
  for (const auto& [type, windowEvent] : endings) {
    display->open(fb, "DEMO.PLT");
    display->show(fb);
    std::atomic<bool> pushed{false};
    // Scheduled before the wait, which blocks this thread until an event ends it.
    pushLater(type, windowEvent, pushed);
    display->waitForKey();
    EXPECT_TRUE(pushed.load()) << type;  // it waited for the event
    display->close();
  }
}

}  // namespace
}  // namespace trellis::sdl
