#include "platform/terminal_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/code_page_437.h"
#include "platform/stop_notice.h"

namespace trellis {

class TerminalConsole::Keyboard final : public RecordSource {
 public:
  Keyboard(std::FILE* in, bool utf8, bool& lineOpen) : in_(in), utf8_(utf8), lineOpen_(lineOpen) {}
  ~Keyboard() override { std::free(buffer_); }

  ReadStatus nextRecord(std::string& record) override {
    const ssize_t n = ::getline(&buffer_, &capacity_, in_);
    lineOpen_ = false;  // the typed line ended the prompt's line
    if (n < 0) return std::ferror(in_) ? ReadStatus::error : ReadStatus::endOfFile;
    std::string_view line(buffer_, static_cast<std::size_t>(n));
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    record = utf8_ ? utf8ToCp437(line) : std::string(line);
    return ReadStatus::ok;
  }

 private:
  std::FILE* in_;
  bool utf8_;
  bool& lineOpen_;
  char* buffer_ = nullptr;
  std::size_t capacity_ = 0;
};

bool localeUsesUtf8() {
  // Looks at LC_CTYPE from the environment and puts the program's own
  // locale back, so number editing elsewhere never sees a local decimal mark.
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = ::nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

TerminalConsole::TerminalConsole(std::FILE* in, std::FILE* out, std::FILE* err, bool utf8,
                                 bool clearWithAnsi)
    : out_(out),
      err_(err),
      utf8_(utf8),
      clearWithAnsi_(clearWithAnsi),
      keyboard_(std::make_unique<Keyboard>(in, utf8, lineOpen_)) {}

TerminalConsole::~TerminalConsole() { std::fflush(out_); }

std::unique_ptr<TerminalConsole> TerminalConsole::forStandardStreams() {
  return std::make_unique<TerminalConsole>(stdin, stdout, stderr, localeUsesUtf8(),
                                           ::isatty(STDOUT_FILENO) == 1);
}

void TerminalConsole::writeRecord(std::string_view cp437Record, bool open) {
  const std::string text = utf8_ ? cp437ToUtf8(cp437Record) : std::string(cp437Record);
  std::fwrite(text.data(), 1, text.size(), out_);
  if (!open) std::fputc('\n', out_);
  lineOpen_ = open;
  // A prompt must be visible before the program waits for its answer.
  if (open) std::fflush(out_);
}

void TerminalConsole::clearTextScreen() {
  if (!clearWithAnsi_) return;
  std::fputs("\x1b[2J\x1b[H", out_);
  std::fflush(out_);
  lineOpen_ = false;
}

void TerminalConsole::writeErrorLine(std::string_view cp437Line) {
  // What the dialogue wrote must come first, and an open prompt ends before
  // the error begins so the line reads whole.
  if (lineOpen_) {
    std::fputc('\n', out_);
    lineOpen_ = false;
  }
  std::fflush(out_);
  const std::string text = utf8_ ? cp437ToUtf8(cp437Line) : std::string(cp437Line);
  std::fwrite(text.data(), 1, text.size(), err_);
  std::fputc('\n', err_);
  std::fflush(err_);
}

RecordSource& TerminalConsole::keyboard() { return *keyboard_; }

void TerminalConsole::setStopNotice(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    trellis::setStopNotice({});
    return;
  }
  // The signal may come while a prompt waits on its line.
  std::string text = "\n";
  for (const std::string& line : lines) {
    text += " " + (utf8_ ? cp437ToUtf8(line) : line) + "\n";
  }
  trellis::setStopNotice(text);
}

}  // namespace trellis
