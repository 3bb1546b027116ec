// The trellis program: the real console, file system and screen around one
// session.
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/install_paths.h"
#include "platform/posix_file_system.h"
#include "platform/preview_screen.h"
#include "platform/screen.h"
#include "platform/terminal_console.h"
#include "platform/window_module.h"
#include "run/pdtrelis.h"
#include "session/session.h"

int main() {
  try {
    std::unique_ptr<trellis::TerminalConsole> console =
        trellis::TerminalConsole::forStandardStreams();
    trellis::PosixFileSystem files;
    const std::unique_ptr<trellis::Screen> previewScreen = trellis::makePreviewScreen(
        {.openWindow = &trellis::openWindowFromModule, .out = stdout, .notice = console.get()});
    trellis::Screen& screen = *previewScreen;
    auto session = std::make_unique<trellis::Session>(*console, files, screen);
    session->driverFolderHint = trellis::driverFolderHint();
    return trellis::runTrellis(*session);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "trellis: internal error: %s\nStop - Program terminated.\n", e.what());
    return 1;
  }
}
