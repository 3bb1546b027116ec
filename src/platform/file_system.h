// The file system as the program sees it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "format/record_io.h"
#include "platform/byte_stream.h"

namespace trellis {

// The longest record a text file can deliver. A longer line is delivered
// cut to kMaxTextRecord + 1 characters, so that a reader can tell it from
// one of the full length, and the file then reads as failed: a reader
// never holds more than this of one line, whatever the file.
inline constexpr std::size_t kMaxTextRecord = 65536;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing text file for reading, one record per line. DOS text
  // (CR LF line ends, a final Ctrl-Z) reads as its text. When the exact name
  // does not exist, a case-blind match of the last path component is tried.
  // Records longer than kMaxTextRecord are cut as said there.
  // nullptr when there is no such file or it cannot be opened.
  [[nodiscard]] virtual std::unique_ptr<RecordSource> openText(const std::string& path) = 0;
  // Opens an existing binary file for reading, with the same name rule.
  [[nodiscard]] virtual std::unique_ptr<ByteSource> openBinary(const std::string& path) = 0;
  // Creates a file for writing, replacing an existing one; nullptr when it
  // cannot be created.
  [[nodiscard]] virtual std::unique_ptr<ByteSink> create(const std::string& path) = 0;
  // Deletes a file; false when it could not be deleted.
  virtual bool remove(const std::string& path) = 0;
  // The null device: a sink that discards what is written to it.
  [[nodiscard]] virtual std::unique_ptr<RecordSink> openNullDevice() = 0;

  // Writes a whole file, replacing an existing one, so that it appears
  // complete or not at all. nullopt when it is in place, else why not
  // ("cannot create NAME: Permission denied").
  [[nodiscard]] virtual std::optional<std::string> writeWhole(const std::string& path,
                                                              std::string_view bytes) {
    const std::unique_ptr<ByteSink> sink = create(path);
    if (!sink) return "cannot create " + path;
    const bool written = sink->write(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    if (!sink->close() || !written) return "cannot write " + path;
    return std::nullopt;
  }
};

}  // namespace trellis
