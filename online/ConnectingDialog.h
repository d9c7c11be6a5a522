// ConnectingDialog.h - the small modeless "server is being contacted" popup of short requests.
#pragma once
#include <windows.h>

class CConnectingDialog {
  public:
    CConnectingDialog() : window(nullptr) {}
    virtual ~CConnectingDialog() { Destroy(); }
    // Creates it without a parent, centred on the desktop, shown without activation.
    bool Create();
    void Destroy();
    HWND GetWindow() const { return window; }

  private:
    HWND window;
};
