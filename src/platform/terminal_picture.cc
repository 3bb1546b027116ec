#include "platform/terminal_picture.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "platform/braille_picture.h"
#include "platform/key_wait.h"

namespace trellis {

namespace {

constexpr std::string_view kEnter = "\x1b[?1049h\x1b[?25l\x1b[2J\x1b[H";
constexpr std::string_view kLeave = "\x1b[0m\x1b[?25h\x1b[?1049l";
// How often a wait looks for a changed terminal size.
constexpr int kResizeCheckMs = 200;

}  // namespace

TerminalSize terminalSize(int fd) {
  TerminalSize size;
  winsize ws{};
  if (::ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
  }
  return size;
}

TerminalPicture::TerminalPicture(std::FILE* out, int keys) : out_(out), keys_(keys) {}

TerminalPicture::~TerminalPicture() { close(); }

void TerminalPicture::open(const Framebuffer& /*framebuffer*/, std::string_view /*caption*/) {
  if (restore_) return;
  std::fflush(out_);  // what the dialogue wrote belongs to the screen being left
  restore_ = std::make_unique<TerminalRestore>(::fileno(out_), kLeave);
  std::fwrite(kEnter.data(), 1, kEnter.size(), out_);
  std::fflush(out_);
}

void TerminalPicture::draw(const Framebuffer& framebuffer) {
  drawnSize_ = terminalSize(::fileno(out_));
  const std::string picture = renderBraille(framebuffer, drawnSize_.columns, drawnSize_.rows);
  std::fwrite(picture.data(), 1, picture.size(), out_);
  std::fflush(out_);
}

void TerminalPicture::show(const Framebuffer& framebuffer) {
  shown_ = &framebuffer;
  draw(framebuffer);
}

void TerminalPicture::waitForKey() {
  if (keys_ < 0) return;
  KeyWait wait(keys_);
  for (;;) {
    const KeyWait::Result result = wait.next(kResizeCheckMs);
    if (result != KeyWait::Result::timeout) return;
    const TerminalSize now = terminalSize(::fileno(out_));
    if (shown_ != nullptr && (now.columns != drawnSize_.columns || now.rows != drawnSize_.rows)) {
      draw(*shown_);
    }
  }
}

void TerminalPicture::close() {
  if (!restore_) return;
  std::fflush(out_);
  restore_.reset();  // writes the way back and restores the settings
  shown_ = nullptr;
}

}  // namespace trellis
