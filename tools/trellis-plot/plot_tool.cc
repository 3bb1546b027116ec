#include "trellis-plot/plot_tool.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>

#include "output/coding.h"
#include "output/device_file.h"
#include "output/device_file_source.h"
#include "output/plot_file_reader.h"
#include "platform/posix_file_system.h"
#include "trellis-plot/hpgl_writer.h"
#include "trellis-plot/output_file.h"
#include "trellis-plot/page_writer.h"
#include "trellis-plot/pens.h"
#include "trellis-plot/picture.h"
#include "trellis-plot/png_module.h"
#include "trellis-plot/record_listing.h"

namespace trellis::plot {

namespace {

constexpr const char* kProgram = "trellis-plot: ";
constexpr const char* kStandardInputName = "<stdin>";
// A pens file holds a line for each range of records that has a colour.
constexpr std::size_t kLargestPensFile = 1 << 20;

class StreamByteSource final : public ByteSource {
 public:
  explicit StreamByteSource(std::istream& in) : in_(in) {}
  std::size_t read(std::span<std::uint8_t> out) override {
    in_.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<std::size_t>(in_.gcount());
  }
  bool failed() const override { return in_.bad(); }

 private:
  std::istream& in_;
};

// The first record of a file, read before the decoder sees it and then
// handed on as if it had not been read.
class PeekedSource final : public ByteSource {
 public:
  explicit PeekedSource(ByteSource& inner) : inner_(inner) {
    while (headSize_ < head_.size()) {
      const std::size_t n = inner_.read(std::span(head_).subspan(headSize_));
      if (n == 0) break;
      headSize_ += n;
    }
  }
  std::size_t read(std::span<std::uint8_t> out) override {
    if (headPos_ < headSize_) {
      const std::size_t n = std::min(out.size(), headSize_ - headPos_);
      std::copy_n(head_.begin() + static_cast<std::ptrdiff_t>(headPos_), n, out.begin());
      headPos_ += n;
      return n;
    }
    return inner_.read(out);
  }
  bool failed() const override { return inner_.failed(); }

  // The first record's code field, when the file holds a whole record.
  [[nodiscard]] std::optional<std::uint32_t> firstCode() const {
    if (headSize_ < kPointRecordSize) return std::nullopt;
    return coding::get32(head_.data() + offsetOf(PlotWord::code));
  }
  // Whether the first record is the end record (x 1.0, y 1.0, code 0): the
  // file of a plot that drew nothing.
  [[nodiscard]] bool startsWithEndRecord() const {
    return headSize_ >= kPointRecordSize &&
           coding::getReal(head_.data() + offsetOf(PlotWord::x)) == kEndRecordX &&
           coding::getReal(head_.data() + offsetOf(PlotWord::y)) == kEndRecordY &&
           coding::get32(head_.data() + offsetOf(PlotWord::code)) == kEndRecordCode;
  }

 private:
  ByteSource& inner_;
  std::array<std::uint8_t, kPointRecordSize> head_{};
  std::size_t headSize_ = 0;
  std::size_t headPos_ = 0;
};

// A file whose first record carries none of the driver's codes was not
// written with this driver, or is no plot file at all (a data file, zeros):
// one line saying so beats a record listing of nonsense.
std::optional<std::string> notAPlotFile(const PeekedSource& source, const PlotRecordCodes& codes) {
  const std::optional<std::uint32_t> code = source.firstCode();
  if (!code || source.startsWithEndRecord()) return std::nullopt;
  if (*code == codes.move || *code == codes.draw || *code == codes.text) return std::nullopt;
  return "not a plot file for this driver: the first record has code " + std::to_string(*code) +
         ", expected move " + std::to_string(codes.move) + ", draw " + std::to_string(codes.draw) +
         " or text " + std::to_string(codes.text);
}

struct Target {
  std::string path;
  Format format;
};

// The outputs to write, or the misuse that prevents it.
struct Plan {
  std::vector<Target> targets;
  std::optional<std::string> misuse;
};

Plan planTargets(const ToolOptions& options) {
  Plan plan;
  if (options.outputs.empty()) {
    const Format format = options.format.value_or(Format::svg);
    if (options.input == "-") {
      plan.targets.push_back({"-", format});
      return plan;
    }
    // Beside the input, its extension replaced: GRAPH.PLT -> GRAPH.svg.
    const std::size_t slash = options.input.find_last_of('/');
    const std::size_t dot = options.input.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? options.input.substr(0, dot) : options.input;
    plan.targets.push_back({stem + "." + defaultExtension(format), format});
    return plan;
  }
  int toStandardOut = 0;
  for (const std::string& path : options.outputs) {
    std::optional<Format> format = options.format;
    if (!format && path != "-") format = formatFromPath(path);
    if (!format) {
      plan.misuse = "cannot tell the format of output \"" + path + "\"; name it with --format";
      return plan;
    }
    if (path == "-" && ++toStandardOut > 1) {
      plan.misuse = "only one output can go to standard output";
      return plan;
    }
    if (path != "-" && path == options.input) {
      plan.misuse = "output \"" + path + "\" would replace the plot file being read";
      return plan;
    }
    plan.targets.push_back({path, *format});
  }
  return plan;
}

std::optional<DeviceProfile> loadDriver(const std::string& requested, std::ostream& err) {
  const std::string name = requested.empty() ? kDefaultDriver : requested;
  PosixFileSystem files;
  std::unique_ptr<ByteSource> source = files.openBinary(name);
  if (!source) {
    err << kProgram << name << ": cannot open the driver file"
        << (requested.empty() ? " in the current directory (name one with -d)" : "") << "\n";
    return std::nullopt;
  }
  DeviceFileDecoded decoded = readDeviceFile(*source);
  if (!decoded.image) {
    for (const DeviceFileProblem& p : decoded.errors) {
      err << kProgram << name << ": byte " << p.offset << ": " << p.message << "\n";
    }
    if (decoded.errors.empty()) err << kProgram << name << ": not a usable driver file\n";
    return std::nullopt;
  }
  const std::string clash = PlotRecordCodes::of(decoded.image->profile).coincidence();
  if (!clash.empty()) {
    err << kProgram << name << ": warning: " << clash
        << "; such records are read as text before draw before move\n";
  }
  return std::move(decoded.image->profile);
}

std::optional<PenMap> loadPens(const std::string& path, std::ostream& err) {
  if (path.empty()) return PenMap{};
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err << kProgram << path << ": cannot open the pens file\n";
    return std::nullopt;
  }
  // Read one byte past the limit, so that an endless file is refused too.
  std::string text(kLargestPensFile + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) {
    err << kProgram << path << ": cannot read the pens file\n";
    return std::nullopt;
  }
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kLargestPensFile) {
    err << kProgram << path << ": not a pens file: longer than " << kLargestPensFile << " bytes\n";
    return std::nullopt;
  }
  PensParsed parsed = parsePens(text);
  if (parsed.error) {
    err << kProgram << path << ": " << *parsed.error << "\n";
    return std::nullopt;
  }
  return std::move(parsed.pens);
}

// One plot file read once, as a stream: its records go straight into the
// picture and the listing that were asked for, and are not kept.
struct DrawnPlotFile {
  std::optional<Picture> picture;
  std::optional<std::string> listing;
  bool damaged = false;  // a record could not be decoded: draw nothing
  bool whole = true;     // no warning either
};

DrawnPlotFile drawPlotFile(ByteSource& source, const std::string& inputName, PlotRecordCodes codes,
                           const StrokeFont& font, const PenMap& pens, bool wantPicture,
                           TextLines textLines, bool wantListing, std::ostream& err) {
  DrawnPlotFile out;
  PlotFileReader reader(source, codes);
  PictureBuilder builder(font, pens, textLines);
  RecordLister lister;
  PlotRecord record;
  while (reader.next(record)) {
    if (wantPicture) builder.add(record);
    if (wantListing) lister.add(record);
  }
  const std::vector<PlotFileProblem> warnings = reader.warnings();
  for (const PlotFileProblem& w : warnings) {
    err << kProgram << inputName << ": byte " << w.offset << ": warning: " << w.message << "\n";
    out.whole = false;
  }
  if (const auto& e = reader.error()) {
    err << kProgram << inputName << ": byte " << e->offset << ": " << e->message << "\n";
    out.damaged = true;
    out.whole = false;
  }
  if (wantPicture) out.picture = builder.finish();
  if (wantListing) out.listing = lister.finish(inputName, codes, warnings, reader.error());
  return out;
}

}  // namespace

int runPlotTool(const ToolOptions& options, ToolStreams& io) {
  const Plan plan = planTargets(options);
  if (plan.misuse) {
    io.err << kProgram << *plan.misuse << "\n";
    return kExitMisuse;
  }
  const std::optional<DeviceProfile> device = loadDriver(options.driver, io.err);
  if (!device) return kExitBadInput;
  if (options.input == "-") {
    StreamByteSource source(io.in);
    return renderPlotFile(source, kStandardInputName, *device, options, io);
  }
  PosixFileSystem files;
  std::unique_ptr<ByteSource> source = files.openBinary(options.input);
  // The program adds .PLT to a plot file name without a period; so does this.
  const std::size_t slash = options.input.find_last_of('/');
  const std::string last =
      slash == std::string::npos ? options.input : options.input.substr(slash + 1);
  if (!source && last.find('.') == std::string::npos)
    source = files.openBinary(options.input + ".PLT");
  if (!source) {
    io.err << kProgram << options.input << ": cannot open the plot file\n";
    return kExitBadInput;
  }
  return renderPlotFile(*source, options.input, *device, options, io);
}

int renderPlotFile(ByteSource& source, const std::string& inputName, const DeviceProfile& device,
                   const ToolOptions& options, ToolStreams& io) {
  const Plan plan = planTargets(options);
  if (plan.misuse) {
    io.err << kProgram << *plan.misuse << "\n";
    return kExitMisuse;
  }
  const std::optional<PenMap> pens = loadPens(options.pensFile, io.err);
  if (!pens) return kExitBadInput;

  bool wantPicture = false, wantListing = false;
  // Every back end but HP-GL places marked texts by reference.
  TextLines textLines = TextLines::unlessMarked;
  for (const Target& target : plan.targets) {
    (target.format == Format::text ? wantListing : wantPicture) = true;
    if (target.format == Format::hpgl) textLines = TextLines::always;
  }
  const PlotRecordCodes codes = PlotRecordCodes::of(device);
  PeekedSource peeked(source);
  if (const auto refusal = notAPlotFile(peeked, codes)) {
    io.err << kProgram << inputName << ": " << *refusal << "\n";
    return kExitBadInput;
  }
  DrawnPlotFile drawn;
  try {
    drawn = drawPlotFile(peeked, inputName, codes, device.strokeFont, *pens, wantPicture, textLines,
                         wantListing, io.err);
  } catch (const std::bad_alloc&) {
    io.err << kProgram << inputName
           << ": out of memory while drawing the plot file; nothing written\n";
    return kExitBadInput;
  }
  int status = drawn.whole ? kExitSuccess : kExitBadInput;

  for (const Target& target : plan.targets) {
    // A damaged file still gets its listing, which shows where it breaks;
    // pictures are drawn only from files that decode to the end (or to a
    // cut inside their last record).
    if (drawn.damaged && target.format != Format::text) {
      io.err << kProgram << target.path << ": not written\n";
      continue;
    }
    std::string bytes;
    try {
      switch (target.format) {
        case Format::text:
          bytes = *drawn.listing;
          break;
        case Format::hpgl:
          bytes = writeHpgl(*drawn.picture);
          break;
        case Format::png:
          bytes = renderPngThroughModule(*drawn.picture, options.render);
          break;
        default:
          bytes = writeVectorPage(*drawn.picture, target.format, options.render.lineWidthPoints);
          break;
      }
    } catch (const std::bad_alloc&) {
      io.err << kProgram << target.path << ": out of memory; not written\n";
      status = kExitBadInput;
      continue;
    } catch (const std::runtime_error& e) {
      io.err << kProgram << target.path << ": " << e.what() << "\n";
      status = kExitBadInput;
      continue;
    }
    if (const auto failure = writeOutput(target.path, bytes, io.out)) {
      io.err << kProgram << *failure << "\n";
      status = kExitBadInput;
    }
  }
  return status;
}

}  // namespace trellis::plot
