// UpdateRequest.h - GetUpdate: asks for a newer updater and downloads its archive.
#pragma once
#include <windows.h>
#include <string>
#include "ServiceRequest.h"

// Result when the service has no update to offer (its own "no update" code).
enum { UPDATE_NONE = 100 };
// Result when the archive is not the one the service described (no or another SHA-256 digest).
enum { UPDATE_BAD_ARCHIVE = 1040 };

// The SHA-256 digest of a file as 64 lower-case hex digits; empty when it cannot be read.
std::string FileSha256(const char* path);

class CUpdateRequest : public CServiceRequest {
  public:
    using CServiceRequest::CServiceRequest;
    // outputPath: 260 bytes, the downloaded archive's path on 0 (cleared on any other result).
    int FetchUpdate(char* outputPath, HWND owner);
};
