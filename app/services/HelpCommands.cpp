// The help menu: help pages, the home page, the About box and the version text.
#include "HelpCommands.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramLaunch.h"
#include "ProgramState.h"
#include "Common.h"

// Carries out the help menu by starting other programs or showing a text box. RunHelpCommand maps
// a command id to one action; pages, addresses and the About box each get a command line from a
// builder and are launched only if it succeeds. The actions that need the browser test
// ProgramState.BrowserPath and show an error when it is empty.
void OpenHelpPage(HWND owner, const char* page)
{
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, IDS_NO_BROWSER);
        return;
    }
    char commandLine[MAX_PATH * 2 + 8];
    if (BuildHelpPageCommandLine(commandLine, sizeof(commandLine), page))
        LaunchCommandLine(commandLine);
}

// The buffer must hold 128 bytes. It is emptied first, and the result is 1 only when an address
// was read.
static int ReadUrl(const char* section, char* url)
{
    url[0] = 0;
    ReadProfileText(section, "url", "", url, 128, ProgramState.UrlFilePath);
    return url[0] != 0;
}

// Returns 1 once the launch was attempted, whatever came of it. A section without an address gives
// 0 and no message.
int OpenUrlFromUrlFile(HWND owner, const char* section)
{
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, IDS_NO_BROWSER);
        return 0;
    }
    char url[128];
    if (!ReadUrl(section, url))
        return 0;
    char commandLine[MAX_PATH + 160];
    if (!BuildBrowserCommandLine(commandLine, sizeof(commandLine), url))
        return 0;
    LaunchCommandLine(commandLine);
    return 1;
}

static void OpenHomePage(HWND owner)
{
    char url[128];
    ReadUrl("vestorin", url);
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, IDS_NO_BROWSER_FOR_HELP);
        return;
    }
    char commandLine[MAX_PATH + 160];
    // With no address the command ends silently; only a missing browser is reported.
    if (url[0] && BuildBrowserCommandLine(commandLine, sizeof(commandLine), url))
        LaunchCommandLine(commandLine);
}

static void ShowAbout(HWND owner)
{
    if (owner) {
        // UpdateWindow paints at once instead of waiting for the message loop, so the owner is
        // redrawn before the other program starts.
        InvalidateRect(owner, nullptr, FALSE);
        UpdateWindow(owner);
    }
    char commandLine[MAX_PATH + 16];
    if (BuildAboutCommandLine(commandLine, sizeof(commandLine)))
        LaunchCommandLine(commandLine);
}

static void ShowVersionText(HWND owner)
{
    char rights[512], label[128], text[1024];
    LoadProgramString(IDS_COPYRIGHT_LABEL, label, sizeof(label));
    LoadProgramString(IDS_COPYRIGHT_TEXT, rights, sizeof(rights));
    wsprintfA(text, "%s\r\n    %s    %s", label, ProgramState.ProgramTitle, rights);
    ShowInformationText(owner, text);
}

// The result says that the id was recognised, not that the action worked; 0 leaves the id for
// another handler.
int RunHelpCommand(HWND owner, int id, void*)
{
    switch (id) {
    case IDM_HOME_PAGE: OpenHomePage(owner); return 1;
    case IDM_HELP_INDEX:
    case IDM_MENU_SHEET_HELP: OpenHelpPage(owner, "index.htm"); return 1;
    case IDM_PLUGIN_HELP: OpenHelpPage(owner, "plugin.htm"); return 1;
    case IDM_ABOUT: ShowAbout(owner); return 1;
    case IDM_VERSION: ShowVersionText(owner); return 1;
    }
    return 0;
}
