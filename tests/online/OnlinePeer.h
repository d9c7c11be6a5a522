// OnlinePeer.h - the test service (servicepeer.py on 127.0.0.1) seen from Windows, the library's settings
// pointed at it, and helpers for the boxes and windows the library shows.
#pragma once
#include <windows.h>
#include <functional>
#include <string>
#include <vector>

namespace onlinepeer {

int Port();
// "http://127.0.0.1:<port>/s/<scenario>"
std::string ScenarioUrl(const std::string& scenario);
void SetReply(const std::string& scenario, const std::string& op, const std::string& bytes);
void SetMode(const std::string& scenario, const std::string& op, const std::string& mode);
// Both endpoints of the library at a scenario.
void PointServiceAt(const std::string& scenario);

struct Request {
    std::string op;
    std::string head; // request line and headers
    std::string body;
    std::string Header(const char* name) const; // "" when absent
};
// The requests of a scenario so far, in order.
std::vector<Request> Requests(const std::string& scenario);
std::vector<Request> WaitForRequests(const std::string& scenario, size_t count, int timeoutMs);

// UTF-8 (the tests' sources) to Shift-JIS and back.
std::string Sjis(const char* utf8);
std::string Utf8(const std::string& sjis);

// A visible dialog or message box of this process whose caption is the Shift-JIS text.
HWND WaitForBox(const std::string& caption, int timeoutMs);
std::string BoxText(HWND box); // texts of its static children, joined
// Waits for the box, takes its text and answers it with the button; "" when none came.
std::string AnswerBox(const std::string& caption, int button, int timeoutMs = 10000);

// Posts the message to the window every 250 ms until a box of the caption shows; the box or null.
HWND PostUntilBox(HWND window, UINT msg, WPARAM wp, const std::string& caption, int timeoutMs);

// Runs work on a thread of its own (the library's boxes and windows then belong to it) while the
// calling thread stays free to answer them; Join waits with messages pumped.
class Worker {
  public:
    explicit Worker(std::function<void()> work);
    ~Worker();
    bool Join(int timeoutMs);
    bool Done() const;

  private:
    HANDLE thread;
    std::function<void()> work;
    static DWORD WINAPI Run(LPVOID self);
};

// Files "QB*.tmp" in the temporary folder.
std::vector<std::string> QbTempFiles();
void DeleteRegistryTree(const std::string& key); // under HKEY_CURRENT_USER
// BMP screenshot of a window under the build's screenshots folder; its path.
std::string Screenshot(HWND window, const std::string& name);

} // namespace onlinepeer
