// The line before the driver-location question that names the drivers
// folder: shown at a terminal (a real pseudo-terminal here), never in a
// piped transcript.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "install_run.h"
#include "support/session_e2e.h"

namespace trellis::install {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::TempDir;

// The text ends in a blank, so a folder path appended to it gives the exact line to look for on
// the screen.
constexpr const char* kHint = "The drivers that came with TRELLIS are in ";

// The program on a pseudo-terminal in `folder`, played by the test.
class TerminalRun {
 public:
  // forkpty makes the pseudo-terminal the child's standard input, output and error, and its
  // controlling terminal; the parent keeps the other end in master_.
  TerminalRun(const std::string& program, const std::string& folder,
              std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), program);
    // The pointers are taken only after the program name has been inserted, because the insertion
    // can move the strings. The closing null is what execv needs to find the end of the list.
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("TERM", "dumb", 1);
      // A failed step leaves through _exit, so the forked copy of the test process never goes on
      // to run tests or exit handlers.
      if (::chdir(folder.c_str()) != 0) ::_exit(126);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
  }
  // The kill comes before the wait, since a program still waiting at a question would otherwise
  // block waitpid. The check for a positive pid matters too: kill with -1 would signal every
  // process the user may signal.
  ~TerminalRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  // Reads until the screen shows `text`; false after ten seconds without.
  bool waitFor(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The whole screen so far is searched, so a text that appeared before the call is found at
    // once. Each poll lasts at most 100 ms, which lets the loop notice the deadline while the
    // program is silent.
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      // Once the program has ended, reading the terminal gives an error or nothing, and the wait
      // fails then instead of using up its ten seconds.
      if (n <= 0) return false;
      screen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void type(const std::string& keys) {
    if (::write(master_, keys.data(), keys.size()) < 0) ADD_FAILURE() << "cannot type";
  }
  [[nodiscard]] const std::string& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
};

// The screen from the driver error lines to the question, answered with
// the folder the hint names; the driver then loads.
void expectHintThenAnswer(const std::string& program, const std::string& drivers) {
  // With no TRELLIS.DRV in the current folder the program has to ask for one, which brings up the
  // question.
  const TempDir empty;
  TerminalRun run(program, empty.path());
  ASSERT_TRUE(run.waitFor("is located: ")) << run.screen();
  const std::string& screen = run.screen();
  const std::size_t error = screen.find("Driver set unavailable on default drive.");
  const std::size_t hint = screen.find(kHint + drivers);
  const std::size_t question = screen.find("Enter full path name where");
  // This must stop the check: a missing hint has the largest possible position, and the comparison
  // with the error line below would then pass.
  ASSERT_NE(hint, std::string::npos) << screen;
  EXPECT_LT(error, hint);
  EXPECT_LT(hint, question);
  run.type(drivers + "\n");
  EXPECT_TRUE(run.waitFor("Enter the name of the output plot file")) << run.screen();
  EXPECT_THAT(run.screen(), HasSubstr("Installing driver."));
}

// Run from the build folder, the program has to name the drivers folder of that build.
TEST(DriverHint, AtATerminalTheBuildNamesItsOwnDriversFolder) {
  expectHintThenAnswer(testing::trellisProgramPath(), std::string(TRELLIS_BINARY_DIR) + "/drivers");
}

TEST(DriverHint, AtATerminalAnInstalledProgramNamesTheInstalledFolder) {
  const TempDir stage;
  ASSERT_EQ(installInto(stage.path()), "");
  expectHintThenAnswer(stage.path() + "/usr/bin/trellis",
                       stage.path() + "/usr/share/trellis/drivers");
}

// Answers for a folder without TRELLIS.DRV: the build's drivers folder,
// then one simple plot file.
std::string answersWithDriverFolder() {
  std::string answers = std::string(TRELLIS_BINARY_DIR) + "/drivers\nOUT\n";
  for (const std::string& a : testing::simplestGraphAnswers()) answers += a + "\n";
  return answers + "N\nN\nN\n";
}

// Standard output is a terminal here, but the answers come from a file. The question still has to
// appear, which shows that the hint was left out and not the whole exchange.
TEST(DriverHint, AReplayEchoedAtATerminalHasNoHint) {
  const TempDir folder;
  folder.write("answers", answersWithDriverFolder());
  TerminalRun run(testing::trellisProgramPath(), folder.path(), {"--answers", "answers", "--echo"});
  ASSERT_TRUE(run.waitFor("Your plot files have been created.")) << run.screen();
  EXPECT_THAT(run.screen(), HasSubstr("is located: "));
  EXPECT_THAT(run.screen(), Not(HasSubstr(kHint)));
}

TEST(DriverHint, APipedTranscriptHasNoHint) {
  const TempDir folder;
  folder.write("answers", answersWithDriverFolder());
  // Both output streams are searched, so the hint cannot slip through on standard error.
  const CommandRun run =
      runCommand(shellQuoted(testing::trellisProgramPath()) + " <answers", folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("is located: "));
  EXPECT_THAT(run.out + run.err, Not(HasSubstr(kHint)));
}

}  // namespace
}  // namespace trellis::install
