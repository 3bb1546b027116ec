#include "run/pdtrelis.h"

#include <array>
#include <memory>

#include "compose/plot.h"
#include "dialogue/graph_setup.h"
#include "format/editing.h"
#include "output/plot_file_writer.h"
#include "run/fit_file.h"
#include "run/iniplt.h"
#include "session/fatal_stop.h"
#include "session/qa.h"

namespace trellis {

namespace {

constexpr std::string_view kBannerTitle = " TRELLIS - Engineering Graphics System";
constexpr std::string_view kBannerVersion = " V2.16";

// The two lines that reach the console even while answers are replayed:
// one after the start-up lines, one after the closing words.
constexpr std::string_view kPictureHint = "Picture from a plot file: trellis-plot F.PLT -o F.svg";
constexpr std::string_view kFormatsHint = "For PDF/PNG/PS/HP-GL: trellis-plot -h";
static_assert(kPictureHint.size() == 53);
static_assert(kFormatsHint.size() == 37);

constexpr std::array<MonitorMode, 6> kMonitorModes = {{
    {"Monitor: Monochrome w/ NO graphics card.", 0, 0, 0, 0},
    {"Monitor: RGB Color or Composite", 640, 200, 6, 2},
    {"Monitor: EGA Color", 640, 350, 16, 2},
    {"Monitor: TGA with Composite Monitor", 640, 400, 72, 2},
    {"Monitor: TGA with Color Monitor", 640, 400, 64, 2},
    {"Monitor: Monochrome w/ Hercules card.", 719, 347, 1, 0},
}};

constexpr std::int32_t kMonochrome = 1;

// A line written straight to the console, past consoleOut.
void tellConsole(Session& session, std::string_view text) {
  std::string record(" ");
  record.append(text);
  session.console.writeRecord(record, false);
}

// The replay file and the null device for the length of one run. Puts the
// channels back on the console when the run ends, also by a fatal stop, so
// nothing points at a closed file afterwards.
class Channels {
 public:
  explicit Channels(Session& session) : session_(session) {
    replay_ = session.files.openText(std::string(kReplayFileName));
    if (replay_) {
      null_ = session.files.openNullDevice();
      session.units.answerIn = replay_.get();
      session.units.consoleOut = null_.get();
      session.units.answersFromKeyboard = false;
    } else {
      session.units.answerIn = &session.console.keyboard();
      session.units.consoleOut = &session.console;
      session.units.answersFromKeyboard = true;
    }
  }
  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;
  ~Channels() {
    session_.units.answerIn = &session_.console.keyboard();
    session_.units.consoleOut = &session_.console;
  }

 private:
  Session& session_;
  std::unique_ptr<RecordSource> replay_;
  std::unique_ptr<RecordSink> null_;
};

bool askSessionQuestion(Session& session, std::string_view question) {
  prompt(session, question);
  return isSessionYes(readCharAnswer(session));
}

struct OpenPlotFile {
  Text127 name;
  std::unique_ptr<ByteSink> sink;
};

OpenPlotFile askPlotFile(Session& session) {
  for (;;) {
    sayEmpty(session);
    prompt(session, "Enter the name of the output plot file [.PLT]:  ");
    const Text127 answer(readAnswer(session, Text127::size()));
    const std::optional<Text127> name = plotFileName(answer);
    if (!name) {
      warn(session, "PDTRELIS", "No room for .PLT; shorten the name or give a period.", true);
      continue;
    }
    std::unique_ptr<ByteSink> sink = session.files.create(std::string(name->trimmed()));
    if (sink) return {*name, std::move(sink)};
    say(session, "Error opening file. Try again...");
  }
}

void preview(Session& session, const SessionRoutines& routines, const MonitorMode& mode,
             PlotFileWriter& writer, const Text127& name) {
  session.screen.setCaption(name.trimmed());
  session.units.previewActive = true;
  session.screen.setVideoMode(mode.previewMode);
  routines.plot(session, writer);
  session.screen.waitForKey();
  session.screen.setVideoMode(mode.textMode);
  session.units.previewActive = false;
}

void writePlotFile(Session& session, const SessionRoutines& routines, const MonitorMode& mode) {
  OpenPlotFile file = askPlotFile(session);
  PlotFileWriter writer(*file.sink, std::string(file.name.trimmed()));
  for (;;) {
    clearPage(session);
    routines.graphSetup(session);
    session.units.previewActive = false;
    sayEmpty(session);
    if (session.device.monitorType == kMonochrome) {
      say(session, "Monochrome monitor, skipping preview.");
      sayEmpty(session);
    } else {
      clearPage(session);
      if (askSessionQuestion(session, "Would you like to preview the plot? [N]: ")) {
        preview(session, routines, mode, writer, file.name);
      }
    }
    clearPage(session);
    sayEmpty(session);
    if (!askSessionQuestion(session, "Would you like to change the graph? [N]: ")) break;
    session.units.keepOldResponses = true;
  }
  sayEmpty(session);
  sayEmpty(session);
  say(session, "Creating plot file: " + std::string(file.name.view().substr(0, 58)));
  sayEmpty(session);
  session.fits.clear();
  routines.plot(session, writer);
  writer.writeEnd();
  writer.close();
  writeFitFile(session, file.name.trimmed());
}

}  // namespace

std::optional<MonitorMode> monitorMode(std::int32_t monitorType) {
  if (monitorType < 1 || monitorType > static_cast<std::int32_t>(kMonitorModes.size())) {
    return std::nullopt;
  }
  return kMonitorModes[static_cast<std::size_t>(monitorType - 1)];
}

std::optional<Text127> plotFileName(const Text127& answer) {
  if (answer.view().find('.') != std::string_view::npos) return answer;
  const std::size_t last = answer.lastNonBlank();
  constexpr std::string_view kExtension = ".PLT";
  if (last + kExtension.size() > Text127::size()) return std::nullopt;
  Text127 name = answer;
  for (std::size_t i = 0; i < kExtension.size(); ++i) name[last + i] = kExtension[i];
  return name;
}

SessionRoutines programRoutines() {
  return {[](Session& session) { GRAPH1(session); },
          [](Session& session, PlotChannel& channel) { PLOT(session, channel); }};
}

void PDTRELIS(Session& session) { PDTRELIS(session, programRoutines()); }

void PDTRELIS(Session& session, const SessionRoutines& routines) {
  session.units.keepOldResponses = false;
  session.units.previewActive = false;
  session.console.clearTextScreen();
  freeWrite(std::span<const WriteItem>{}, session.console);
  session.console.writeRecord(std::string(kBannerTitle) + std::string(kBannerVersion), false);

  Channels channels(session);
  applyStartingValues(session.graph);
  INIPLT(session, session.device.description);
  say(session, "Configured for: " + session.device.description.str());

  const std::optional<MonitorMode> mode = monitorMode(session.device.monitorType);
  if (!mode) fatal(session, "INVALID MONITOR TYPE!");
  say(session, mode->line);
  if (mode->screenWidth != 0) {
    session.device.screenWidth = mode->screenWidth;
    session.device.screenHeight = mode->screenHeight;
  }
  sayEmpty(session);
  tellConsole(session, kPictureHint);

  for (;;) {
    writePlotFile(session, routines, *mode);
    sayEmpty(session);
    if (!askSessionQuestion(session, "Would you like to create another plot file? [N]: ")) break;
    sayEmpty(session);
    session.units.keepOldResponses =
        askSessionQuestion(session, "Would you like to keep old responses? [N]: ");
    if (!session.units.keepOldResponses) applyStartingValues(session.graph);
  }

  sayEmpty(session);
  say(session, "Your plot files have been created.");
  sayEmpty(session);
  sayEmpty(session);
  say(session, "Thank you for trying out TRELLIS!");
  sayEmpty(session);
  sayEmpty(session);
  tellConsole(session, kFormatsHint);
}

int runTrellis(Session& session) { return runTrellis(session, programRoutines()); }

int runTrellis(Session& session, const SessionRoutines& routines) {
  try {
    PDTRELIS(session, routines);
    return 0;
  } catch (const FatalStop& stop) {
    if (session.units.previewActive) {
      // The message must be readable: leave the picture first.
      session.units.previewActive = false;
      if (const std::optional<MonitorMode> mode = monitorMode(session.device.monitorType)) {
        session.screen.setVideoMode(mode->textMode);
      }
    }
    if (!stop.shownOnConsole()) {
      for (const std::string& line : stop.lines()) session.console.writeErrorLine(" " + line);
    }
    session.console.writeErrorLine("Stop - Program terminated.");
    return 1;
  }
}

}  // namespace trellis
