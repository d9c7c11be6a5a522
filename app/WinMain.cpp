// ZELMIO.BIN entry.
#include "MessageLoop.h"
#include "StartUp.h"

// Runs start-up, the message loop and shutdown; a start-up result of zero or less ends at once.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int)
{
    if (InitApplication(instance, commandLine ? commandLine : "") <= 0)
        return 0;
    int code = RunMessageLoop();
    ExitApplication();
    return code;
}
