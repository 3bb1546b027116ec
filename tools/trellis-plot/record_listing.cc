#include "trellis-plot/record_listing.h"

#include <charconv>
#include <cstdio>

namespace trellis::plot {

namespace {

// The shortest text that reads back as the same float.
std::string shortest(float v) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, result.ptr);
}

std::string quoted(const std::string& chars) {
  std::string out = "\"";
  for (char c : chars) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code <= 126 && c != '"' && c != '\\') {
      out.push_back(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03u", static_cast<unsigned>(code));
      out += escape;
    }
  }
  return out + "\"";
}

std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string padRight(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

}  // namespace

std::string listRecords(const DecodedPlotFile& decoded, const std::string& fileName,
                        PlotRecordCodes codes) {
  std::uint64_t bytes = 0;
  for (const PlotRecord& r : decoded.records) bytes = r.offset + r.byteLength();
  std::string out = fileName + ": " + std::to_string(decoded.records.size()) + " records, " +
                    std::to_string(bytes) + " bytes; codes move " + std::to_string(codes.move) +
                    ", draw " + std::to_string(codes.draw) + ", text " +
                    std::to_string(codes.text) + "\n";
  out += "     #    offset  kind  fields\n";
  std::uint64_t number = 0;
  for (const PlotRecord& r : decoded.records) {
    ++number;
    std::string line = padLeft(std::to_string(number), 6) + padLeft(std::to_string(r.offset), 10) +
                       "  " + padRight(kindName(r.kind), 6) + "x " + shortest(r.x) + "  y " +
                       shortest(r.y);
    if (r.kind == PlotRecordKind::text) {
      char direction[16];
      std::snprintf(direction, sizeof direction, "0x%08X", static_cast<unsigned>(r.direction));
      line += "  size " + shortest(r.size) + "  " +
              (r.horizontal() ? std::string("horizontal") : "vertical " + std::string(direction)) +
              "  n " + std::to_string(r.chars.size()) + "  " + quoted(r.chars);
    }
    out += line + "\n";
  }
  for (const PlotFileProblem& w : decoded.warnings) {
    out += "warning: byte " + std::to_string(w.offset) + ": " + w.message + "\n";
  }
  if (decoded.error) {
    out += "error: byte " + std::to_string(decoded.error->offset) + ": " + decoded.error->message +
           "\n";
  }
  return out;
}

}  // namespace trellis::plot
