// Command lines for other programs, starting them, and waiting for one to end.
#pragma once
#include <windows.h>

// Command lines for WinExec/CreateProcess: the program in double quotes, then the argument,
// quoted when quoteArgument is set. 0 when a text holds '"' or the result does not fit.
int BuildCommandLine(char* out, int size, const char* program, const char* argument, int quoteArgument);
int BuildBrowserCommandLine(char* out, int size, const char* target); // browser + target; 0 without a browser
int BuildHelpPageCommandLine(char* out, int size,
                             const char* page); // browser + Help\<page> of the install folder
int BuildAboutCommandLine(char* out, int size); // ZVIEWER.EXE above, else ZELMIO.EXE, " about"
void LaunchCommandLine(const char* commandLine);
// An http or https address with a host, printable ASCII only and none of the characters a command
// line or the shell reads, shorter than 2048.
int IsAcceptedWebUrl(const char* url);
// Hands a web address or a local page to the browser as one quoted parameter; 0 without a browser
// or when the target holds '"'.
int OpenInBrowser(HWND owner, const char* target);
int RunProgramAndWait(HWND ignored, const char* commandLine, int show);
