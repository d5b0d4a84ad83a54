#include "gui/app/application.h"
#include "gui/app/display_server.h"

#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

const char USAGE[] =
    "Usage: tz608 [--background]\n"
    "\n"
    "The TZ-608 mouse's configuration utility: button functions, DPI levels, wheel, LED mode,\n"
    "rapid fire, profiles and macros, sent to the mouse and kept in config.ini.\n"
    "\n"
    "  --background   start without showing the window (as at login): wait for the mouse,\n"
    "                 serve its buttons and macros, and show the tray icon\n"
    "  --help         print this help\n"
    "  --version      print the version\n"
    "\n"
    "A second start shows the window of the running one. tz608ctl changes and sends profiles\n"
    "from the command line, through the running utility when there is one.\n";

} // namespace

int main(int argc, char** argv)
{
    // Answered before anything needs a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(USAGE, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tz608 %s\n", TZ608_VERSION);
            return 0;
        }
    }
    // Decoded skin images are megabytes each, and some are decoded on a thread of their own.
    // With a fixed threshold each lives in a mapping of its own that goes back to the system
    // when the image is freed, instead of raising glibc's threshold so that later ones stay in
    // an arena after they are freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    ChooseDisplayServer();
    CKPL_DUruvaApp app(argc, argv);
    return app.InitInstance();
}
