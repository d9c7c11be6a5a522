// UpdateRequest.h - GetUpdate: asks for a newer updater and downloads its archive.
#pragma once
#include <windows.h>
#include "ServiceRequest.h"

// Result when the service has no update to offer (its own "no update" code).
enum { UPDATE_NONE = 100 };

class CUpdateRequest : public CServiceRequest {
  public:
    using CServiceRequest::CServiceRequest;
    // outputPath: 260 bytes, the downloaded archive's path on 0 (cleared on any other result).
    int FetchUpdate(char* outputPath, HWND owner);
};
