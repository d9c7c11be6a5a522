// Helpers shared by the tests: scratch folders, the real program in a copied install folder,
// waiting for windows, message boxes and screenshots. All paths are Windows paths.
#pragma once
#include <windows.h>
#include <shellapi.h>
#include <stdint.h>
#include <functional>
#include <string>
#include <vector>

namespace testkit {

std::string BuildDir();                                 // the build folder (Z:\...)
std::string DistDir();                                  // dist\x86_64
std::string ScratchFolder(const std::string& name);     // a fresh empty folder under the build folder
std::string CopyInstallFolder(const std::string& name); // a copy of the install folder in a scratch folder
bool CopyTree(const std::string& from, const std::string& to);
void RemoveTree(const std::string& path);

bool WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool FileExists(const std::string& path);
// Installs the tests' data source ZTESTSCAN.ds (tests/kit/scanner) where the source manager loads it.
bool InstallTestScanner();
// Makes this test program take the tests' STI.DLL (tests/kit/scanner) beside it for the system's.
bool InstallTestStillImage();

struct Program {
    PROCESS_INFORMATION pi{};
    bool Started() const { return pi.hProcess != nullptr; }
    bool WaitForExit(int timeoutMs, DWORD* exitCode = nullptr);
    void Kill();
    ~Program();
};
// Starts <folder>\ZELMIO.BIN with the given arguments (the text after the program name).
bool StartProgram(Program& program, const std::string& folder, const std::string& args = "");

// Top-level window of a class (optionally of one process); null after the deadline.
HWND WaitForWindow(const char* className, DWORD processId, int timeoutMs);
HWND WaitForMessageBox(DWORD processId, int timeoutMs);
// A DROPFILES block of ANSI paths dropped at a client point, as the shell hands it over.
HDROP MakeShellDrop(const std::vector<std::string>& paths, POINT point = POINT{ 0, 0 });
// Points a loaded module's imports of named functions of one DLL at replacements (benchmarks count
// drawing calls this way).
struct ImportPatch {
    const char* name;
    void* to;
};
void PatchImports(HMODULE module, const char* dll, const ImportPatch* patches, int count);
// Answers the next message box (or dialog) of this process with the button from another thread.
struct BoxAnswer {
    explicit BoxAnswer(int button = IDOK, int timeoutMs = 10000);
    std::string Text(); // waits for the answering thread; "" when no box came, " " for a box without text
    ~BoxAnswer();
    void* thread;
    std::string text;
};
// Runs a script on a thread of its own (driving a modal dialog the test's thread opens); the
// destructor waits for it while dispatching this thread's messages.
class ScriptThread {
  public:
    explicit ScriptThread(std::function<void()> script);
    ~ScriptThread();
    // waits for the script while handling this thread's messages; true when it ended
    bool Finish();

  private:
    static DWORD WINAPI Run(void* self);
    std::function<void()> script_;
    HANDLE thread_;
};
// A visible dialog of this process that the test accepts; null after the deadline.
HWND WaitForOwnDialog(const std::function<bool(HWND)>& match, int timeoutMs);
// An open or save dialog of the system: one with a file list.
bool IsFileDialog(HWND dialog);
std::string WindowText(HWND window);
std::string MessageBoxText(HWND box); // the texts of its static children
void PressButton(HWND box, int id);   // posts WM_COMMAND with the button's id
bool WaitFor(int timeoutMs, bool (*condition)(void*), void* arg);
void PumpMessages(int milliseconds);
// Waits for a handle while dispatching this thread's messages (other threads may send to its windows).
bool WaitPumping(HANDLE handle, int timeoutMs);

// A screenshot of a window into <build>\screenshots\<name>.bmp; returns the path or "".
std::string SaveScreenshot(HWND window, const std::string& name);

// Reference grids: the mean colour of each cell of a picture, three numbers a cell, as text with
// '#' comment lines. A test writes this run's grid beside its screenshots and compares it with the
// reviewed one kept in the sources.
std::vector<int> ReadGrid(const std::string& path);
void WriteGrid(const std::string& path, const std::vector<int>& grid, int cells, const std::string& caption);
// Cells whose mean colour differs by more than tolerance in any channel.
int CellsApart(const std::vector<int>& a, const std::vector<int>& b, int tolerance);

// The 44 bytes of an audio disc's track file ("Track01.cda"): track number, the disc's serial, the
// track's start and length in sectors and its length as minute, second, frame.
std::string CdaTrackBytes(int track, uint32_t serial, uint32_t lengthSectors, int minute, int second,
                          int frame);

} // namespace testkit
