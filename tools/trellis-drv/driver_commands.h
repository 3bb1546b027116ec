// The four subcommands of trellis-drv as library functions, so tests run
// them without a process. Each returns the exit status: 0 done, 1 a file is
// bad (every message names the file and the key or byte offset), 2 misuse.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "common/tool.h"

namespace trellis::drv {

using tools::kExitBadInput;
using tools::kExitMisuse;
using tools::kExitSuccess;
using tools::ToolStreams;

// Description -> driver file. The file appears complete or not at all.
int runBuild(const std::filesystem::path& layout, const std::filesystem::path& output,
             ToolStreams io);

// Driver file -> description, to `output` or, when it is empty, to io.out.
int runDump(const std::filesystem::path& driver, const std::filesystem::path& output,
            ToolStreams io);

// Loads the file as the program does and reports every problem, then warns
// about what loads but cannot work; with `strict`, warnings also give 1.
int runCheck(const std::filesystem::path& driver, bool strict, ToolStreams io);

// Draws the font table to `fontImage` and, when given, a sample page of the
// layout to `pageImage` (PNG files).
int runPreview(const std::filesystem::path& driver, const std::filesystem::path& fontImage,
               const std::optional<std::filesystem::path>& pageImage, ToolStreams io);

}  // namespace trellis::drv
