// The process entry on non-Windows systems: the runtime's start-up hands over
// to the program's WinMain, as the Windows runtime does. Before that it
// answers --help and --version as a command on these systems does, with no
// display needed, and refuses every other argument.
#include "signals.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

const int BadCommandLineExitCode = 2;

const char Usage[] = "Usage: pegdrop [--help | --version]\n"
                     "\n"
                     "A bean machine: balls drop one at a time onto a board of 36 pegs in 8 rows,\n"
                     "bounce down and are counted into 7 bins, while seven bars under the board\n"
                     "show the distribution building up. At start a box asks whether to run\n"
                     "fullscreen or in an 800x600 window; after that you only watch.\n"
                     "\n"
                     "Keys:\n"
                     "  Escape   quits\n"
                     "  F1       switches between fullscreen and windowed mode\n"
                     "\n"
                     "Options (pegdrop takes no others):\n"
                     "  --help     prints this text and exits\n"
                     "  --version  prints the version and exits\n"
                     "\n"
                     "More in the manual page: man pegdrop\n";

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(Usage, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("pegdrop %s\n", PEGDROP_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc > 1) {
        // The first argument that is not one of the two, whichever that is.
        const bool known =
            std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
        std::fprintf(stderr, "pegdrop: unexpected argument '%s'\n\n", known ? argv[2] : argv[1]);
        std::fputs(Usage, stderr);
        return BadCommandLineExitCode;
    }
    pegdrop::platform::catchCloseSignals();
    pegdrop::platform::catchContinueSignal();
    return WinMain(GetModuleHandleA(NULL), NULL, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}
