// VNotePicture.h - a picture note: a vObject of type "VNOTE" whose Base64 body property holds
// the picture ("X-DOCOMO-BODY;ENCODING=BASE64", else "BODY;ENCODING=BASE64").
#pragma once
#include <stdint.h>
#include <vector>
#include "VObjectReader.h"

class VNotePicture : public VObjectReader {
  public:
    VNotePicture(const char* text, size_t size);
    ~VNotePicture() override;
    bool IsValid() const override; // "BEGIN" is exactly "VNOTE" and "END" is there
    // Writes the decoded body to path (truncating); false, and no file left, when it cannot.
    virtual bool SaveBody(const char* path) const;

    bool HasBody() const { return hasBody; }
    const uint8_t* Body() const { return body.data(); }
    int BodyLength() const { return (int)body.size(); }
    bool IsJpegBody() const; // the body starts with a JPEG start-of-image marker

  private:
    void DecodeBody();

    bool hasBody;
    std::vector<uint8_t> body;
};
