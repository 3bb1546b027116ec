// The four subcommands of trellis-drv as library functions, so tests run
// them without a process. Each returns the exit status: 0 done, 1 a file is
// bad (every message names the file and the key or byte offset), 2 misuse.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

namespace trellis::drv {

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadFile = 1;
inline constexpr int kExitMisuse = 2;

struct CommandStreams {
  std::ostream& out;  // results (the dump, notes)
  std::ostream& err;  // problems and warnings
};

// Description -> driver file. The file appears complete or not at all.
int runBuild(const std::filesystem::path& layout, const std::filesystem::path& output,
             CommandStreams io);

// Driver file -> description, to `output` or, when it is empty, to io.out.
int runDump(const std::filesystem::path& driver, const std::filesystem::path& output,
            CommandStreams io);

// Loads the file as the program does and reports every problem, then warns
// about what loads but cannot work; with `strict`, warnings also give 1.
int runCheck(const std::filesystem::path& driver, bool strict, CommandStreams io);

// Draws the font table to `fontImage` and, when given, a sample page of the
// layout to `pageImage` (PNG files).
int runPreview(const std::filesystem::path& driver, const std::filesystem::path& fontImage,
               const std::optional<std::filesystem::path>& pageImage, CommandStreams io);

}  // namespace trellis::drv
