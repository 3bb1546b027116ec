#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/braille_picture.h"
#include "platform/framebuffer.h"
#include "platform/key_wait.h"
#include "platform/terminal_picture.h"

namespace trellis {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// What a terminal shows after the output: each written cell's character
// (UTF-8) and ANSI foreground, by (row, column) from 1.
struct Shown {
  std::string text;
  int colour = 0;
};
std::map<std::pair<int, int>, Shown> interpret(const std::string& out) {
  std::map<std::pair<int, int>, Shown> cells;
  int row = 1, column = 1, colour = 0;
  for (std::size_t i = 0; i < out.size();) {
    if (out[i] == '\x1b') {
      std::size_t end = i + 2;  // the final byte of a control sequence is a letter
      while (end < out.size() && !std::isalpha(static_cast<unsigned char>(out[end]))) ++end;
      if (end >= out.size()) break;
      const std::string args = out.substr(i + 2, end - i - 2);
      if (out[end] == 'H') {
        std::sscanf(args.c_str(), "%d;%d", &row, &column);
      } else if (out[end] == 'm') {
        const int value = std::atoi(args.c_str());
        if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) colour = value;
      }
      i = end + 1;
      continue;
    }
    EXPECT_NE(out[i], '\n') << "a line feed would scroll the picture";
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(out[i]);
    if (lead >= 0xE0) length = 3;
    cells[{row, column}] = {out.substr(i, length), colour};
    ++column;
    i += length;
  }
  return cells;
}

std::string braille(unsigned dots) {
  const unsigned code = 0x2800 + dots;
  return {static_cast<char>(0xE0 | (code >> 12)), static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
          static_cast<char>(0x80 | (code & 0x3F))};
}

TEST(BraillePicture, AnsiColours) {
  const std::pair<int, int> cases[] = {{0, 30}, {1, 34}, {2, 32},  {4, 31},  {6, 33},
                                       {7, 37}, {8, 90}, {12, 91}, {14, 93}, {15, 97}};
  for (const auto& [index, code] : cases) EXPECT_EQ(ansiForeground(index), code) << index;
}

// On 80 by 24 cells the 4:3 picture is 128 by 96 dots: 64 cells wide,
// starting at column 9, all 24 rows high.
TEST(BraillePicture, FitsAndPlacesTheDots) {
  Framebuffer fb;
  fb.setMode(16);
  fb.setPixel(0, 0, 2, 0);       // dot (0, 0): cell (1, 9), bit 0x01
  fb.setPixel(639, 349, 4, 0);   // dot (127, 95): cell (24, 72), bit 0x80
  fb.setPixel(5, 0, 12, 0);      // dot (1, 0): cell (1, 9), bit 0x08
  fb.setPixel(6, 1, 12, 0);      // the same dot again
  fb.setPixel(320, 175, 17, 0);  // pen 17 shows as 1, blue
  const auto cells = interpret(renderBraille(fb, 80, 24));
  ASSERT_EQ(cells.count({1, 9}), 1u);
  EXPECT_EQ(cells.at({1, 9}).text, braille(0x01 | 0x08));
  EXPECT_EQ(cells.at({1, 9}).colour, 91);  // two pixels of 12 outvote one of 2
  EXPECT_EQ(cells.at({24, 72}).text, braille(0x80));
  EXPECT_EQ(cells.at({24, 72}).colour, 31);
  EXPECT_EQ(cells.at({13, 41}).text, braille(0x01));  // dot (64, 48)
  EXPECT_EQ(cells.at({13, 41}).colour, 34);
  int lit = 0;
  for (const auto& [where, shown] : cells) {
    EXPECT_GE(where.second, 9);
    EXPECT_LE(where.second, 72);
    EXPECT_LE(where.first, 24);
    lit += shown.text != " ";
  }
  EXPECT_EQ(lit, 3);
}

TEST(BraillePicture, ThinLinesSurviveTheReduction) {
  Framebuffer fb;
  fb.setMode(72);  // 640 by 400 pixels onto 128 by 96 dots
  fb.drawLine(0, 201, 639, 201, 1, 0);
  const auto cells = interpret(renderBraille(fb, 80, 24));
  int lit = 0;
  for (const auto& [where, shown] : cells) {
    if (shown.text == " ") continue;
    ++lit;
    EXPECT_EQ(shown.colour, 97);
  }
  EXPECT_EQ(lit, 64);                                         // every cell of the row, none missing
  EXPECT_TRUE(renderBraille(Framebuffer{}, 80, 24).empty());  // text mode: no picture
}

// A pseudo-terminal pair whose far end plays the user.
class Pty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    winsize ws{};
    ws.ws_col = 100;
    ws.ws_row = 30;
    ::ioctl(slave, TIOCSWINSZ, &ws);
    ASSERT_EQ(::tcgetattr(slave, &before), 0);
  }
  void TearDown() override {
    ::close(master);
    ::close(slave);
  }
  termios now() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t;
  }
  static bool same(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
  }
  std::string drain() const {
    std::string out;
    char buffer[4096];
    pollfd p{master, POLLIN, 0};
    while (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }
  void type(std::string_view keys) const {
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  int master = -1, slave = -1;
  termios before{};
};

TEST_F(Pty, KeyWaitReadsOneKeyWithoutEchoAndRestores) {
  {
    KeyWait wait(slave);
    const termios raw = now();
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(raw.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
    EXPECT_EQ(wait.next(0), KeyWait::Result::timeout);
    type("\x1b[A");  // an arrow key: one key of three bytes
    EXPECT_EQ(wait.next(1000), KeyWait::Result::key);
    EXPECT_EQ(wait.next(0), KeyWait::Result::timeout);
    type("q");
    EXPECT_EQ(wait.next(1000), KeyWait::Result::key);
  }
  EXPECT_TRUE(same(now(), before));
  EXPECT_THAT(drain(), Not(HasSubstr("q")));  // nothing was echoed
}

TEST_F(Pty, KeyWaitRestoresWhenAnExceptionLeaves) {
  try {
    KeyWait wait(slave);
    throw std::runtime_error("stop");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(same(now(), before));
}

TEST_F(Pty, PictureComesAndGoesLeavingTheTerminalAsItWas) {
  std::FILE* out = ::fdopen(::dup(slave), "w");
  ASSERT_NE(out, nullptr);
  Framebuffer fb;
  fb.setMode(6);
  fb.drawLine(0, 0, 639, 199, 1, 0);
  {
    TerminalPicture picture(out, slave);
    picture.open(fb, "DEMO.PLT");
    picture.show(fb);
    std::thread user([this] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      type("x");
    });
    picture.waitForKey();
    user.join();
    picture.close();
  }
  std::fclose(out);
  EXPECT_TRUE(same(now(), before));
  const std::string shown = drain();
  const std::size_t enter = shown.find("\x1b[?1049h");
  const std::size_t leave = shown.rfind("\x1b[?1049l");
  ASSERT_NE(enter, std::string::npos);
  ASSERT_NE(leave, std::string::npos);
  EXPECT_LT(enter, leave);
  // 100 by 30 cells: the picture is 80 cells wide from column 11; the
  // diagonal runs from its top-left cell to its bottom-right one.
  const auto cells = interpret(shown.substr(enter, leave - enter));
  ASSERT_EQ(cells.count({1, 11}), 1u);
  EXPECT_NE(cells.at({1, 11}).text, " ");
  ASSERT_EQ(cells.count({30, 90}), 1u);
  EXPECT_NE(cells.at({30, 90}).text, " ");
  EXPECT_THAT(shown, HasSubstr("\x1b[?25h"));  // the cursor shows again
}

TEST_F(Pty, IgnoredSignalsStayIgnored) {
  struct sigaction ignore {
  }, old{}, during{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGINT, &ignore, &old);
  {
    KeyWait wait(slave);
    ::sigaction(SIGINT, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    ::sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, SIG_DFL);  // SIGTERM is covered
  }
  ::sigaction(SIGTERM, nullptr, &during);
  EXPECT_EQ(during.sa_handler, SIG_DFL);  // and given back afterwards
  ::sigaction(SIGINT, &old, nullptr);
}

// An interrupted preview (SIGTERM, SIGINT) puts the terminal back before
// the signal ends the program.
TEST_F(Pty, SignalDuringTheWaitRestoresTheTerminal) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::FILE* out = ::fdopen(::dup(slave), "w");
      Framebuffer fb;
      fb.setMode(16);
      TerminalPicture picture(out, slave);
      picture.open(fb, "X");
      picture.show(fb);
      picture.waitForKey();
      ::_exit(3);  // only when no signal came
    }
    // Wait until the child's key wait has the terminal.
    for (int tries = 0; tries < 200 && (now().c_lflag & ICANON) != 0; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(now().c_lflag & ICANON, 0u);
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_TRUE(same(now(), before)) << signal;
    const std::string shown = drain();
    EXPECT_THAT(shown, HasSubstr("\x1b[?1049l")) << signal;
  }
}

}  // namespace
}  // namespace trellis
