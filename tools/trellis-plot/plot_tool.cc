#include "trellis-plot/plot_tool.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <sstream>
#include <stdexcept>

#include "output/coding.h"
#include "output/device_file.h"
#include "output/device_file_source.h"
#include "output/plot_file_reader.h"
#include "platform/atomic_file.h"
#include "platform/posix_file_system.h"
#include "trellis-plot/hpgl_writer.h"
#include "trellis-plot/layout.h"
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

std::string upper(const char* name) {
  std::string out(name);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool holdsOnePage(Format format) {
  return format == Format::svg || format == Format::png || format == Format::hpgl;
}

// Why `format` cannot take `count` plot files as arranged, or nothing.
std::optional<std::string> tooManyFor(Format format, std::size_t count,
                                      const Arrangement& arrangement) {
  if (count <= 1) return std::nullopt;
  if (format == Format::text) {
    return std::string("a text listing holds one plot file; list them one at a time");
  }
  if (!holdsOnePage(format) || count <= arrangement.perPage()) return std::nullopt;
  const std::string name = upper(formatName(format));
  if (!arrangement.arranged()) {
    return std::to_string(count) + " plot files make " + std::to_string(count) + " pages, and " +
           name + " holds one: put them on one page with --layout COLSxROWS, or write pdf or ps";
  }
  const Layout grid = arrangement.grid();
  return std::to_string(count) + " plot files do not fit the " + std::to_string(grid.cells()) +
         " cells of a " + layoutName(grid) + " " + name +
         " page: use a larger --layout, or write pdf or ps for more pages";
}

// The same name, or two names of one existing file ("./A.PLT", a link).
bool sameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

Plan planTargets(const ToolOptions& options) {
  Plan plan;
  if (options.inputs.empty()) {
    plan.misuse = "no plot file given";
    return plan;
  }
  if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1) {
    plan.misuse = "standard input (-) can be read only once";
    return plan;
  }
  const Arrangement arrangement{options.layout, options.sheet};
  if (options.outputs.empty()) {
    if (options.inputs.size() > 1) {
      plan.misuse = "several plot files make one document: name it with -o";
      return plan;
    }
    const std::string& input = options.inputs.front();
    const Format format = options.format.value_or(Format::svg);
    if (input == "-") {
      plan.targets.push_back({"-", format});
      return plan;
    }
    // Beside the input, its extension replaced: GRAPH.PLT -> GRAPH.svg.
    const std::size_t slash = input.find_last_of('/');
    const std::size_t dot = input.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExtension ? input.substr(0, dot) : input;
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
    if (path != "-" &&
        std::any_of(options.inputs.begin(), options.inputs.end(),
                    [&](const std::string& input) { return sameFile(path, input); })) {
      plan.misuse = "output \"" + path + "\" would replace the plot file being read";
      return plan;
    }
    if (auto why = tooManyFor(*format, options.inputs.size(), arrangement)) {
      plan.misuse = "output \"" + path + "\": " + *why;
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
  std::string name;
  std::optional<Picture> picture;
  std::optional<std::string> listing;
  bool usable = true;  // false: not opened, not a plot file, or damaged: draw nothing
  bool whole = true;   // and no warning either
};

struct Wanted {
  bool picture = false;
  bool listing = false;
  // Every back end but HP-GL places marked texts by reference.
  TextLines textLines = TextLines::unlessMarked;
  std::uint64_t largest = kLargestPlotFile;  // bytes of records read at most
};

Wanted wantedBy(const Plan& plan, const ToolOptions& options) {
  Wanted wanted;
  wanted.largest = options.largestPlotFile;
  for (const Target& target : plan.targets) {
    (target.format == Format::text ? wanted.listing : wanted.picture) = true;
    if (target.format == Format::hpgl) wanted.textLines = TextLines::always;
  }
  return wanted;
}

DrawnPlotFile drawPlotFile(ByteSource& source, const std::string& inputName,
                           const DeviceProfile& device, const PenMap& pens, Wanted wanted,
                           std::ostream& err) {
  DrawnPlotFile out;
  out.name = inputName;
  const PlotRecordCodes codes = PlotRecordCodes::of(device);
  PeekedSource peeked(source);
  if (const auto refusal = notAPlotFile(peeked, codes)) {
    err << kProgram << inputName << ": " << *refusal << "\n";
    out.usable = out.whole = false;
    return out;
  }
  try {
    PlotFileReader reader(peeked, codes);
    PictureBuilder builder(device.strokeFont, pens, wanted.textLines);
    RecordLister lister;
    PlotRecord record;
    while (reader.next(record)) {
      if (wanted.picture) builder.add(record);
      if (wanted.listing) lister.add(record);
      if (reader.offset() > wanted.largest) {
        err << kProgram << inputName << ": byte " << record.offset << ": more than "
            << wanted.largest
            << " bytes of records, far more than a session writes: not drawn (an endless "
               "input?)\n";
        out.usable = out.whole = false;
        out.listing.reset();
        return out;
      }
    }
    const std::vector<PlotFileProblem> warnings = reader.warnings();
    for (const PlotFileProblem& w : warnings) {
      err << kProgram << inputName << ": byte " << w.offset << ": warning: " << w.message << "\n";
      out.whole = false;
    }
    if (const auto& e = reader.error()) {
      err << kProgram << inputName << ": byte " << e->offset << ": " << e->message << "\n";
      out.usable = out.whole = false;
    }
    if (wanted.picture) out.picture = builder.finish();
    if (wanted.listing) out.listing = lister.finish(inputName, codes, warnings, reader.error());
  } catch (const std::bad_alloc&) {
    err << kProgram << inputName << ": out of memory while drawing the plot file\n";
    out = DrawnPlotFile{inputName, std::nullopt, std::nullopt, false, false};
  }
  return out;
}

// The pages of a vector document: each plot file a page as it is alone, or
// the cells of the arrangement filled in reading order, page after page.
// The bytes go to `sink` as they are made; the last piece is returned.
std::string writeDocument(const std::vector<DrawnPlotFile>& files, Format format,
                          const ToolOptions& options, const PageWriter::Sink& sink) {
  const Arrangement arrangement{options.layout, options.sheet};
  const double lineWidth = options.render.lineWidthPoints;
  if (!arrangement.arranged()) {
    const std::unique_ptr<PageWriter> writer = makePageWriter(format, lineWidth);
    writer->streamTo(sink);
    writer->beginDocument();
    for (const DrawnPlotFile& file : files) {
      writer->beginPage(PageSetup{});
      writer->draw(*file.picture);
      writer->endPage();
    }
    return writer->endDocument();
  }
  const Sheet sheet = arrangement.paper();
  const std::vector<PageTransform> cells = cellTransforms(arrangement.grid(), sheet);
  const std::unique_ptr<PageWriter> writer =
      makePageWriter(format, lineWidthFor(lineWidth, cells.front().scale));
  writer->streamTo(sink);
  writer->beginDocument();
  for (std::size_t first = 0; first < files.size(); first += cells.size()) {
    writer->beginPage(PageSetup{sheet.widthInches, sheet.heightInches, cells.front()});
    for (std::size_t i = first; i < std::min(files.size(), first + cells.size()); ++i) {
      writer->draw(*files[i].picture, cells[i - first]);
    }
    writer->endPage();
  }
  return writer->endDocument();
}

// PNG and HP-GL take one picture: the arranged plot files are moved onto
// the sheet as one, raised by `raise` inches.
Picture sheetPicture(const std::vector<DrawnPlotFile>& files, const Arrangement& arrangement,
                     double raise = 0.0) {
  std::vector<PageTransform> cells = cellTransforms(arrangement.grid(), arrangement.paper());
  Picture sheet;
  for (std::size_t i = 0; i < files.size() && i < cells.size(); ++i) {
    cells[i].offsetY += raise;
    appendTransformed(sheet, *files[i].picture, cells[i]);
  }
  return sheet;
}

std::string writeTarget(const std::vector<DrawnPlotFile>& files, const Target& target,
                        const ToolOptions& options) {
  const Arrangement arrangement{options.layout, options.sheet};
  switch (target.format) {
    case Format::text:
      return *files.front().listing;
    case Format::hpgl:
      if (!arrangement.arranged()) return writeHpgl(*files.front().picture);
      return writeHpgl(sheetPicture(files, arrangement));
    case Format::png: {
      if (!arrangement.arranged()) {
        return renderPngThroughModule(*files.front().picture, options.render);
      }
      // The image's top edge is at kPageHeight (cairo_render.h).
      RenderOptions render = options.render;
      render.pageWidthInches = arrangement.paper().widthInches;
      render.pageHeightInches = arrangement.paper().heightInches;
      const Picture sheet =
          sheetPicture(files, arrangement, kPageHeight - arrangement.paper().heightInches);
      return renderPngThroughModule(sheet, render);
    }
    default:
      throw std::logic_error("writeTarget: documents are written by writeDocumentTo");
  }
}

// A vector document written to `path` (or standard output for "-") as the
// writer makes it, so that it is never held whole; nullopt on success,
// else why it failed. The file appears whole or not at all (AtomicFile).
std::optional<std::string> writeDocumentTo(const std::vector<DrawnPlotFile>& files,
                                           const Target& target, const ToolOptions& options,
                                           std::ostream& standardOut) {
  std::unique_ptr<AtomicFile> file;
  PageWriter::Sink sink;
  if (target.path == "-") {
    sink = [&](std::string_view piece) {
      standardOut.write(piece.data(), static_cast<std::streamsize>(piece.size()));
      return static_cast<bool>(standardOut);
    };
  } else {
    std::string error;
    file = AtomicFile::open(target.path, error);
    if (!file) return error;
    sink = [&](std::string_view piece) { return file->write(piece); };
  }
  const std::string last = writeDocument(files, target.format, options, sink);
  if (file) {
    if (!file->write(last) || !file->commit()) return file->error();
    return std::nullopt;
  }
  standardOut.write(last.data(), static_cast<std::streamsize>(last.size()));
  standardOut.flush();
  if (!standardOut) return std::string("cannot write to standard output");
  return std::nullopt;
}

int writeTargets(const std::vector<DrawnPlotFile>& files, const Plan& plan,
                 const ToolOptions& options, ToolStreams& io) {
  int status = kExitSuccess;
  bool allUsable = true;
  for (const DrawnPlotFile& file : files) {
    if (!file.whole) status = kExitBadInput;
    if (!file.usable) allUsable = false;
  }
  for (const Target& target : plan.targets) {
    // A damaged file still gets its listing, which shows where it breaks;
    // pictures are drawn only from files that decode to the end (or to a
    // cut inside their last record), and a document only when every one of
    // its plot files does: it would otherwise look whole without them.
    const bool listing = target.format == Format::text;
    if (listing ? !files.front().listing : !allUsable) {
      io.err << kProgram << target.path << ": not written\n";
      continue;
    }
    const bool document =
        target.format == Format::svg || target.format == Format::pdf || target.format == Format::ps;
    std::string bytes;
    std::optional<std::string> failure;
    try {
      if (document) {
        failure = writeDocumentTo(files, target, options, io.out);
      } else {
        bytes = writeTarget(files, target, options);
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
    if (!document) failure = writeOutput(target.path, bytes, io.out);
    if (failure) {
      // Standard output that failed is reported once, with its reason, by
      // the check of standard output on the way out.
      if (target.path != "-") io.err << kProgram << *failure << "\n";
      status = kExitBadInput;
    }
  }
  return status;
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
  const std::optional<PenMap> pens = loadPens(options.pensFile, io.err);
  if (!pens) return kExitBadInput;

  const Wanted wanted = wantedBy(plan, options);
  std::vector<DrawnPlotFile> files;
  files.reserve(options.inputs.size());
  PosixFileSystem fileSystem;
  for (const std::string& input : options.inputs) {
    if (input == "-") {
      StreamByteSource source(io.in);
      files.push_back(drawPlotFile(source, kStandardInputName, *device, *pens, wanted, io.err));
      continue;
    }
    std::unique_ptr<ByteSource> source = fileSystem.openBinary(input);
    // The program adds .PLT to a plot file name without a period; so does this.
    const std::size_t slash = input.find_last_of('/');
    const std::string last = slash == std::string::npos ? input : input.substr(slash + 1);
    if (!source && last.find('.') == std::string::npos) {
      source = fileSystem.openBinary(input + ".PLT");
    }
    if (!source) {
      io.err << kProgram << input << ": cannot open the plot file\n";
      files.push_back(DrawnPlotFile{input, std::nullopt, std::nullopt, false, false});
      continue;
    }
    files.push_back(drawPlotFile(*source, input, *device, *pens, wanted, io.err));
  }
  return writeTargets(files, plan, options, io);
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
  std::vector<DrawnPlotFile> files;
  files.push_back(drawPlotFile(source, inputName, device, *pens, wantedBy(plan, options), io.err));
  return writeTargets(files, plan, options, io);
}

}  // namespace trellis::plot
