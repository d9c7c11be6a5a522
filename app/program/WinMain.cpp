// ZELMIO.BIN entry.
#include "AboutBox.h"
#include "MessageLoop.h"
#include "StartUp.h"

// Shows the about box if asked; otherwise runs start-up, message loop and shutdown, skipping the
// last two when start-up declines.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (commandLine && IsAboutCommandLine(commandLine)) {
        ShowAboutBox(instance);
        return 0;
    }
    if (InitApplication(instance, commandLine ? commandLine : "") <= 0)
        return 0;
    int code = RunMessageLoop();
    ExitApplication();
    return code;
}
