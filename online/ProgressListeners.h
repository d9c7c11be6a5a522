// ProgressListeners.h - the listeners that drive the progress window and the connecting popup.
#pragma once
#include "ConnectingDialog.h"
#include "ProgressListener.h"

class CConnectingListener : public CProgressListener {
  public:
    void OnBegin(int total, int reserved) override;
    bool OnProgress(int, int) override { return true; }
    void OnEnd(int total, int reserved) override;

  private:
    CConnectingDialog dialog;
};

// Phase 0 while the update question is fetched, 1 while the archive comes.
class CUpdateProgressListener : public CProgressListener {
  public:
    CUpdateProgressListener() : phase(0) {}
    ~CUpdateProgressListener() override;
    void OnBegin(int total, int reserved) override;
    bool OnProgress(int done, int reserved) override;
    virtual void SetPhase(int p) { phase = p; }

  private:
    int phase;
};

// Positions in units of 10,000 bytes.
class CUploadProgressListener : public CProgressListener {
  public:
    ~CUploadProgressListener() override;
    void OnBegin(int total, int reserved) override;
    bool OnProgress(int done, int reserved) override;
};
