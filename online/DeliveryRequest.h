// DeliveryRequest.h - album delivery: ADGetInfo (limits) and ADLeave (the multipart upload).
#pragma once
#include <windows.h>
#include <stdint.h>
#include <string>
#include "ServiceRequest.h"

// The delimiter line of the body: two more dashes than the boundary of the Content-Type header.
#define MULTIPART_DELIMITER "------------------------------7d033e32b90"

struct DeliveryInputs {
    const char* albumPath;
    const char* thumbnailPath;
    const char* title;
    const char* comment;
    const char* addresses;
};

class CDeliveryRequest : public CServiceRequest {
  public:
    using CServiceRequest::CServiceRequest;
    int QueryDelivery(int32_t* sizeLimit, int32_t* mcount, int32_t* ccount, int32_t* persons, HWND owner);
    int UploadAlbum(const DeliveryInputs& in, HWND owner);
    // The head and tail of the body around the album file's bytes; throws 1000 when a file fails.
    void WriteMultipartParts(const std::string& headPath, const std::string& tailPath,
                             const DeliveryInputs& in);
    std::string MultipartHead() const;
    std::string MultipartTail(const std::string& thumbnail, const DeliveryInputs& in) const;
};

// Opens the delivered album's page in the browser (checked address only).
void OpenDeliveredPage(const char* address);
