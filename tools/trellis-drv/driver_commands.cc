/*
 * Turns driver descriptions into driver files and back, and checks or draws existing driver files.
 * Each command works in stages and returns at the first one that fails, with the reason on io.err.
 * Dump, check and preview share one loader, while build parses text and encodes the result.
 * Warnings go to io.err as well and affect the exit status only in a strict check.
 */
#include "driver_commands.h"

#include <ostream>
#include <string>

#include "driver_check.h"
#include "driver_preview.h"
#include "driver_text.h"
#include "file_io.h"
#include "output/device_file.h"
#include "output/device_file_source.h"
#include "platform/byte_stream.h"

namespace trellis::drv {
namespace {

std::string label(const std::filesystem::path& p) { return p.string(); }

void reportWarnings(const std::filesystem::path& file, const std::vector<DriverWarning>& warnings,
                    std::ostream& err) {
  for (const DriverWarning& w : warnings) {
    err << label(file) << ": warning: ";
    if (w.offset) err << "byte " << *w.offset << ": ";
    err << w.message << "\n";
  }
}

// Loads a driver file as the program does, reading no more than a driver
// file can hold; prints every problem.
std::optional<DeviceFileImage> load(const std::filesystem::path& driver, std::ostream& err) {
  std::string reason;
  // Asking for one byte more than the maximum keeps an overlong file distinguishable from one of
  // exactly the maximum size.
  const auto read = readBytes(driver, kDeviceFileMaxSize + 1, reason);
  if (!read) {
    err << label(driver) << ": cannot read the file: " << reason << "\n";
    return std::nullopt;
  }
  MemoryByteSource source(read->bytes);
  DeviceFileDecoded decoded = readDeviceFile(source);
  for (const DeviceFileProblem& p : decoded.errors) {
    err << label(driver) << ": byte " << p.offset << ": " << p.message << "\n";
  }
  // Callers go by whether there is an image, not by whether errors were printed. The move is
  // spelled out because returning a member of a local variable would otherwise copy it.
  return std::move(decoded.image);
}

// Codes 33 to 126 also show their character: 65 and 200 give "65 'A', 200".
std::string codeList(const std::vector<int>& codes) {
  std::string s;
  for (const int c : codes) {
    if (!s.empty()) s += ", ";
    s += std::to_string(c);
    if (c > 32 && c < 127) s += std::string(" '") + static_cast<char>(c) + "'";
  }
  return s;
}

}  // namespace

int runBuild(const std::filesystem::path& layout, const std::filesystem::path& output,
             ToolStreams io) {
  std::string reason;
  const auto read = readBytes(layout, kMaxTextInputSize, reason);
  if (!read) {
    io.err << label(layout) << ": cannot read the file: " << reason << "\n";
    return kExitBadInput;
  }
  // Only the first part of such a file was read, so it is refused here rather than parsed as a
  // cut-off description.
  if (read->longer) {
    io.err << label(layout) << ": longer than " << kMaxTextInputSize
           << " bytes, the most a driver description may hold\n";
    return kExitBadInput;
  }
  const std::string text(read->bytes.begin(), read->bytes.end());
  const DriverText parsed = parseDriverText(text, layout.parent_path());
  for (const TextError& e : parsed.errors) {
    io.err << label(layout) << ":";
    // Errors that belong to no particular line have no positive line number and are printed with
    // the file name alone.
    if (e.line > 0) io.err << e.line << ":";
    io.err << " " << e.message << "\n";
  }
  // Stopping before the write leaves an existing output file as it was.
  if (!parsed.image) return kExitBadInput;
  if (!parsed.simplified.empty()) {
    io.out << label(layout)
           << ": font: glyphs thinned to 52 points: " << codeList(parsed.simplified) << "\n";
  }
  // The warnings name the output, not the description, because their offsets are byte positions in
  // the driver file about to be written. They do not prevent the write.
  reportWarnings(output, driverWarnings(*parsed.image), io.err);
  const std::vector<std::uint8_t> file = encodeDeviceFile(*parsed.image);
  if (const auto failure = writeAtomically(output, file)) {
    io.err << label(output) << ": " << *failure << "\n";
    return kExitBadInput;
  }
  return kExitSuccess;
}

int runDump(const std::filesystem::path& driver, const std::filesystem::path& output,
            ToolStreams io) {
  const auto image = load(driver, io.err);
  if (!image) return kExitBadInput;
  const std::string text = writeDriverText(*image);
  if (output.empty()) {
    io.out << text;
    return kExitSuccess;
  }
  // A view of text's own memory, so text has to stay alive and unchanged until the write is done.
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size());
  if (const auto failure = writeAtomically(output, bytes)) {
    io.err << label(output) << ": " << *failure << "\n";
    return kExitBadInput;
  }
  return kExitSuccess;
}

int runCheck(const std::filesystem::path& driver, bool strict, ToolStreams io) {
  const auto image = load(driver, io.err);
  if (!image) return kExitBadInput;
  const auto warnings = driverWarnings(*image);
  reportWarnings(driver, warnings, io.err);
  // The summary goes to io.out and the warnings to io.err, so the two can be redirected
  // separately.
  io.out << label(driver) << ": loads; " << warnings.size()
         << (warnings.size() == 1 ? " warning" : " warnings") << "\n";
  return strict && !warnings.empty() ? kExitBadInput : kExitSuccess;
}

int runPreview(const std::filesystem::path& driver, const std::filesystem::path& fontImage,
               const std::optional<std::filesystem::path>& pageImage, ToolStreams io) {
  const auto image = load(driver, io.err);
  if (!image) return kExitBadInput;
  if (const auto failure = drawFontTable(image->profile, fontImage)) {
    io.err << label(fontImage) << ": " << *failure << "\n";
    return kExitBadInput;
  }
  if (pageImage) {
    // The font table is already written by now and stays in place if the page fails.
    if (const auto failure = drawSamplePage(image->profile, *pageImage)) {
      io.err << label(*pageImage) << ": " << *failure << "\n";
      return kExitBadInput;
    }
  }
  return kExitSuccess;
}

}  // namespace trellis::drv
