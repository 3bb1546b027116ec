/*
 * Checks the text TerminalConsole reads and writes, using temporary files in place of a real
 * terminal. Each test that reads records fills the input first, and the output and error files are
 * read back whole at the end. The last two constructor arguments turn on UTF-8 conversion and
 * terminal control sequences, each tried separately.
 */
#include "platform/terminal_console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace trellis {
namespace {

// A temporary stream and what was written to it.
struct Stream {
  Stream() : file(std::tmpfile()) {}
  ~Stream() { std::fclose(file); }
  // Reading stops at end of file, so a later write would land after the existing text.
  std::string contents() const {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
      text.push_back(static_cast<char>(c));
    return text;
  }
  void fill(const std::string& text) {
    std::fputs(text.c_str(), file);
    std::rewind(file);
  }
  std::FILE* file;
};

TEST(TerminalConsole, Utf8TerminalsGetUtf8BothWays) {
  Stream in, out, err;
  // Three line ends are covered: CR LF, of which neither byte reaches the record, a bare LF giving
  // an empty record, and a last line with none.
  in.fill("caf\xC3\xA9\r\n\nlast");
  TerminalConsole console(in.file, out.file, err.file, true, false);
  console.writeRecord(" x \xF2 1", false);
  console.writeRecord(" Title: ", true);
  std::string record;
  ASSERT_EQ(console.keyboard().nextRecord(record), ReadStatus::ok);
  EXPECT_EQ(record, "caf\x82");  // stored as code page 437
  ASSERT_EQ(console.keyboard().nextRecord(record), ReadStatus::ok);
  EXPECT_EQ(record, "");
  ASSERT_EQ(console.keyboard().nextRecord(record), ReadStatus::ok);
  EXPECT_EQ(record, "last");
  EXPECT_EQ(console.keyboard().nextRecord(record), ReadStatus::endOfFile);
  console.writeErrorLine(" FATAL ERROR (X)- \xF3");
  EXPECT_EQ(out.contents(), " x ≥ 1\n Title: ");
  EXPECT_EQ(err.contents(), " FATAL ERROR (X)- ≤\n");
}

TEST(TerminalConsole, OtherTerminalsGetTheBytesAsTheyAre) {
  Stream in, out, err;
  in.fill("caf\xC3\xA9\n");
  TerminalConsole console(in.file, out.file, err.file, false, false);
  console.writeRecord("\xF2", false);
  std::string record;
  ASSERT_EQ(console.keyboard().nextRecord(record), ReadStatus::ok);
  EXPECT_EQ(record, "caf\xC3\xA9");
  EXPECT_EQ(out.contents(), "\xF2\n");
}

TEST(TerminalConsole, ClearsOnlyATerminalAndEndsAnOpenPromptBeforeAnError) {
  Stream in, out, err;
  TerminalConsole piped(in.file, out.file, err.file, false, false);
  piped.clearTextScreen();
  piped.writeRecord(" Question? [N]: ", true);
  piped.writeErrorLine("Stop - Program terminated.");
  // The line feed comes from writeErrorLine, because the prompt was written with true and left its
  // line open.
  EXPECT_EQ(out.contents(), " Question? [N]: \n");
  EXPECT_EQ(err.contents(), "Stop - Program terminated.\n");

  Stream in2, out2, err2;
  TerminalConsole terminal(in2.file, out2.file, err2.file, false, true);
  terminal.clearTextScreen();
  EXPECT_EQ(out2.contents(), "\x1b[2J\x1b[H");
}

}  // namespace
}  // namespace trellis
