// The state of one run, passed by reference to every routine.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/screen.h"
#include "session/fit_log.h"
#include "session/records.h"

namespace trellis {

struct Session {
  Session(Console& console, FileSystem& files, Screen& screen)
      : console(console), files(files), screen(screen) {}

  SessionUnits units;
  GraphDefinition graph;
  DeviceProfile device;
  FitLog fits;  // the least-squares fits of the plot file being written

  Console& console;  // the real console, also while answers are replayed
  FileSystem& files;
  Screen& screen;  // the preview's screen

  // Shown before the question for the driver's folder when not empty: the
  // folder of the drivers that came with the program.
  std::string driverFolderHint;
};

}  // namespace trellis
