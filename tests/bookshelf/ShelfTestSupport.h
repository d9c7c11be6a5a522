// Shared by the shelf tests: a scratch data folder with the program state over it, album folders
// with hand-made indexes, and a driver that answers dialogs and message boxes from a worker thread.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "AlbumFormats.h"

namespace shelf_test {

// The program state over a data folder (also the install folder), with an empty album table.
void UseDataFolder(const std::string& root);
// A fresh data folder for the test; shelves from InitBookshelves, an empty album table.
std::string UseScratchDataFolder(const std::string& name);
// UseDataFolder and what a shelf window needs: its class, no animation or shadow, an off-screen work area.
void UseShelfWindowState(const std::string& root, const char* shelfClass);
std::string ShelfFolder(int n); // data, data1, ...
std::string AlbumFolder(int n); // of the active shelf
bool MakeFolder(const std::string& path);
bool Exists(const std::string& path);
std::string ProgramText(int id);

// A current-version header with frameCount empty frames after it.
std::string IndexBytes(const AlbumIndexHeader& header, int frames);
AlbumIndexHeader PlainHeader(int frameCount, const char* title);
// The old scrambled form of a password, as older versions stored it.
std::string OldScrambledForm(const std::string& password, unsigned seed);

// Top-level dialog of this process that has the control; null after the deadline.
HWND WaitForDialogWith(int controlId, int timeoutMs);
// A message box of this process (a dialog without the given control); null after the deadline.
HWND WaitForMessageBoxWithout(int controlId, int timeoutMs);
std::string DialogText(HWND dialog, int controlId);
void Press(HWND dialog, int id); // posts the button's command
void WaitGone(HWND window);      // up to 5 s
// Saves a screenshot of the window as <build>\screenshots\<name>.bmp.
void Screenshot(HWND window, const std::string& name);

// What a driven password question showed.
struct PasswordSeen {
    bool found = false;
    std::string prompt;
    int passwordChar = 0, limit = 0;
    std::vector<std::string> boxes; // the refusals' texts
};
// Drives the password question: types each wrong text and answers its refusal, then types last
// (cancels when null). shot names a screenshot taken with a typed text before the last step.
void AnswerPasswordQuestion(PasswordSeen* seen, const std::vector<std::string>& wrong, const char* last,
                            const char* shot = nullptr);

// Runs script on a worker thread while the test thread shows a modal dialog.
class DialogDriver {
  public:
    explicit DialogDriver(std::function<void()> script);
    ~DialogDriver(); // waits for the script
  private:
    static DWORD WINAPI Run(void* self);
    std::function<void()> script_;
    HANDLE thread_;
};

} // namespace shelf_test
