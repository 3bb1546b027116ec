// The shell blocks of README.md, docs/manual.md and the READMEs of the
// examples marked ```sh are meant to
// be typed as they stand: each one runs here, with bash -e, from the root of
// a scratch copy of the repository's examples, scripts and drivers in which
// build/release is the build being tested.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "example_run.h"
#include "support/session_e2e.h"

namespace trellis::testing {
namespace {

namespace fs = std::filesystem;

struct ShellBlock {
  int line = 0;  // of the opening fence
  std::string text;
};

std::vector<ShellBlock> shellBlocks(const std::string& markdown) {
  std::vector<ShellBlock> blocks;
  std::istringstream lines(markdown);
  std::string line;
  int number = 0;
  ShellBlock* open = nullptr;
  while (std::getline(lines, line)) {
    ++number;
    if (open == nullptr) {
      if (line == "```sh") {
        blocks.push_back({number, ""});
        open = &blocks.back();
      }
    } else if (line.rfind("```", 0) == 0) {
      open = nullptr;
    } else {
      open->text += line + "\n";
    }
  }
  return blocks;
}

TEST(ShellBlocks, OnlyFencesMarkedShAreTaken) {
  const std::vector<ShellBlock> blocks =
      shellBlocks("text\n```sh\necho a\necho b\n```\n```\nmake test\n```\n```sh\nls\n```\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].line, 2);
  EXPECT_EQ(blocks[0].text, "echo a\necho b\n");
  EXPECT_EQ(blocks[1].text, "ls\n");
}

std::vector<std::string> documents() {
  std::vector<std::string> paths = {"README.md", "docs/manual.md"};
  for (const std::string& example : folderNames(sourcePath("examples"))) {
    paths.push_back("examples/" + example + "/README.md");
  }
  return paths;
}

class DocumentCommands : public ::testing::TestWithParam<std::string> {};

TEST_P(DocumentCommands, EveryShellBlockRunsAsShown) {
  const std::string& document = GetParam();
  const std::vector<ShellBlock> blocks = shellBlocks(readText(sourcePath(document)));
  ASSERT_FALSE(blocks.empty()) << document << " has no ```sh block";
  for (const ShellBlock& block : blocks) {
    SCOPED_TRACE(document + ":" + std::to_string(block.line));
    const TempDir root;
    fs::copy(sourcePath("examples"), root.file("examples"), fs::copy_options::recursive);
    fs::copy(sourcePath("scripts"), root.file("scripts"), fs::copy_options::recursive);
    fs::copy(sourcePath("drivers"), root.file("drivers"), fs::copy_options::recursive);
    fs::create_directories(root.file("build"));
    fs::create_directory_symlink(TRELLIS_BINARY_DIR, root.file("build/release"));
    const ShellRun run = runShell(root.path(), block.text);
    EXPECT_EQ(run.exitStatus, 0) << block.text << "---\n" << run.output;
  }
}

// Test names from the paths: "examples/dual-axis/README.md" -> examples_dualaxis_README.
INSTANTIATE_TEST_SUITE_P(Documents, DocumentCommands, ::testing::ValuesIn(documents()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name;
                           for (char c : info.param.substr(0, info.param.size() - 3)) {
                             if (c == '/') {
                               name.push_back('_');
                             } else if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
                               name.push_back(c);
                             }
                           }
                           return name;
                         });

}  // namespace
}  // namespace trellis::testing
