// A stand-in for the WebBrowser control: it records what its host asks of it and behaves as the
// real control does towards its site (in-place activation through the site, client site kept).
#pragma once
#include <windows.h>
#include <ole2.h>
#include <exdisp.h>
#include <string>
#include <vector>

struct StandInRecord {
    HWND verbWindow = nullptr; // the window DoVerb was given
    RECT verbRect = {};
    int verb = 0;
    RECT objectRect = {};
    bool siteWindowMatched = false; // the site's GetWindow gave the verb's window
    RECT contextRect = {};          // the site's GetWindowContext position
    bool contextHadFrame = true;
    std::wstring navigated;
    bool adviseAsked = false;
    bool closed = false;
    IOleClientSite* site = nullptr; // held while set
};

struct StandInLog {
    std::vector<StandInRecord> browsers;
    int live = 0;          // stand-in objects alive
    bool refuse = false;   // the class object refuses to make a control
};
extern StandInLog standIn;

// Registers the stand-in for the WebBrowser class in this process; revoked by the destructor.
class StandInRegistration {
  public:
    StandInRegistration();
    ~StandInRegistration();
    bool ok() const { return cookie != 0; }

  private:
    DWORD cookie = 0;
};
