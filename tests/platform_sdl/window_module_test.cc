// The window module as the program loads it: found, opened with dlopen,
// driven through PreviewDisplay, and every way it can fail leading to the
// same fallback as a machine without a display.
#include "platform/window_module.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "format/record_io.h"
#include "platform/framebuffer.h"
#include "platform/preview_screen.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;

const std::string kModule = TRELLIS_WINDOW_MODULE_FILE;

// Sets an environment variable for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

struct LineLog final : RecordSink {
  void writeRecord(std::string_view record, bool) override { lines.emplace_back(record); }
  std::vector<std::string> lines;
};

// The window the module opened, found through the video library the
// module loaded (the same one this program links).
SDL_Window* firstWindow() {
  for (Uint32 id = 1; id < 64; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  }
  return nullptr;
}

TEST(WindowModule, OpensAWindowWhoseWaitEndsOnAKey) {
  WindowModuleResult result = openWindowModule(kModule);
  if (!result.display) {
    // Only a missing display excuses it; a module that fails to load must not pass as one.
    ASSERT_THAT(result.error, HasSubstr("the window cannot start")) << result.error;
    GTEST_SKIP() << "no display";
  }
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS), 0) << SDL_GetError();
  Framebuffer fb;
  fb.setMode(16);
  fb.drawLine(0, 0, fb.width() - 1, fb.height() - 1, 14, 0);
  for (int round = 0; round < 2; ++round) {     // a second preview of the same run
    result.display->open(fb, "GRAPH\x81.PLT");  // code page 437 0x81 is u-umlaut
    SDL_Window* window = firstWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "GRAPH\xC3\xBC.PLT");
    result.display->show(fb);
    static std::atomic<bool> pushed;
    pushed = false;
    SDL_AddTimer(
        100,
        [](Uint32, void*) -> Uint32 {
          SDL_Event key;
          SDL_zero(key);
          key.type = SDL_KEYDOWN;
          pushed = true;
          SDL_PushEvent(&key);
          return 0;
        },
        nullptr);
    result.display->waitForKey();
    EXPECT_TRUE(pushed.load()) << "the wait ended before the key";
    result.display->close();
    EXPECT_EQ(firstWindow(), nullptr);
  }
  result.display.reset();
  SDL_QuitSubSystem(SDL_INIT_TIMER | SDL_INIT_EVENTS);
}

TEST(WindowModule, RefusesAnotherInterfaceVersion) {
  void* module = ::dlopen(kModule.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  const auto entry =
      reinterpret_cast<PreviewDisplay* (*)(std::int32_t)>(::dlsym(module, kWindowModuleEntry));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(kWindowModuleInterface + 1), nullptr);
  EXPECT_EQ(entry(kWindowModuleInterface - 1), nullptr);
}

// A library without the entry point: the video library itself.
std::string libraryWithoutEntry() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&SDL_Init), &info) == 0 || info.dli_fname == nullptr) {
    return {};
  }
  return info.dli_fname;
}

TEST(WindowModule, EveryFailureGivesNoDisplayAndSaysWhy) {
  const std::string notAModule = std::string(TRELLIS_TEST_OUTPUT_DIR) + "/not-a-module.so";
  std::ofstream(notAModule) << "this is text\n";
  const std::string missing = std::string(TRELLIS_TEST_OUTPUT_DIR) + "/no-such-module.so";
  std::filesystem::remove(missing);
  struct Case {
    std::string path;
    std::string errorHas;
  };
  const Case cases[] = {
      {missing, "no-such-module.so"},
      {notAModule, "not-a-module.so"},
      {libraryWithoutEntry(), "no entry point trellis_window_open"},
      {"", "folder is unknown"},
  };
  for (const Case& c : cases) {
    const WindowModuleResult result = openWindowModule(c.path);
    EXPECT_EQ(result.display, nullptr) << c.path;
    EXPECT_THAT(result.error, HasSubstr(c.errorHas)) << c.path << ": " << result.error;
  }
}

TEST(WindowModule, IsLookedForBesideTheProgramUnlessNamed) {
  {
    const ScopedVariable named(kWindowModuleVariable, "/opt/elsewhere/window.so");
    EXPECT_EQ(windowModulePath(), "/opt/elsewhere/window.so");
  }
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string beside = (self.parent_path() / "libtrellis-window.so").string();
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    const ScopedVariable named(kWindowModuleVariable, value);
    EXPECT_EQ(windowModulePath(), beside);
  }
}

// With a display named but no module to load, the preview is what it is
// on a machine without a display: here, where the output is no terminal,
// the one-line notice.
TEST(WindowModule, MissingModuleFallsBackAsWithoutADisplay) {
  const ScopedVariable display("DISPLAY", ":99");
  const ScopedVariable module(
      kWindowModuleVariable, (std::string(TRELLIS_TEST_OUTPUT_DIR) + "/no-such-module.so").c_str());
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  LineLog notice;
  {
    const std::unique_ptr<Screen> screen =
        makePreviewScreen({.openWindow = &openWindowFromModule, .out = out, .notice = &notice});
    screen->setVideoMode(16);
    screen->drawScreenLine(0, 0, 100, 100, 15, 0, 0);
    screen->waitForKey();
    screen->setVideoMode(2);
  }
  std::fclose(out);
  EXPECT_EQ(notice.lines, std::vector<std::string>{" " + std::string(kPreviewUnavailable)});
}

}  // namespace
}  // namespace trellis
