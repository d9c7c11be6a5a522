// ByteStream.h - sources and sinks of a transfer's bodies.
#pragma once
#include <iosfwd>
#include <string>

class CByteStream {
  public:
    virtual ~CByteStream() {}
    virtual void Write(const void* data, int length) = 0;
    // length in: bytes asked; out: bytes given.
    virtual void Read(void* buffer, int* length) = 0;
    virtual int Length() = 0;
};

// Over a caller's standard stream (not owned).
class CStreamAdapter : public CByteStream {
  public:
    explicit CStreamAdapter(std::istream* in) : in(in), out(nullptr) {}
    explicit CStreamAdapter(std::ostream* out) : in(nullptr), out(out) {}
    void Write(const void* data, int length) override;
    void Read(void* buffer, int* length) override;
    int Length() override;

  private:
    std::istream* in;
    std::ostream* out;
};

// Over a caller's string, or one of its own. Appending past the limit throws 1040: a reply the
// service would never send is not kept in memory.
class CStringSink : public CByteStream {
  public:
    explicit CStringSink(std::string* target = nullptr, size_t limit = 1 << 20);
    void Write(const void* data, int length) override;
    void Read(void* buffer, int* length) override;
    int Length() override { return (int)target->size(); }

  private:
    std::string own;
    std::string* target;
    size_t limit;
};
