// ProgressListener.h - the observer through which a window follows a transfer and stops it.
#pragma once

class CProgressListener {
  public:
    virtual ~CProgressListener() {}
    virtual void OnBegin(int total, int reserved) = 0;
    // false stops the transfer (code 2)
    virtual bool OnProgress(int done, int reserved) = 0;
    virtual void OnEnd(int, int) {}
    virtual void OnError(int, int) {}
};
