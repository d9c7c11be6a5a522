// QbException.h - the failure that travels inside the online client and the infrared receiver.
// Thrown by value, caught by reference; no export lets one out.
#pragma once
#include <exception>
#include <string>

class CQbException : public std::exception {
  public:
    explicit CQbException(int code, const std::string& text = std::string()) : code(code), text(text) {}
    CQbException(const CQbException& other)
        : std::exception(other), code(other.GetCode()), text(other.GetText())
    {}
    ~CQbException() override {}
    const char* what() const noexcept override { return GetText(); }
    virtual int GetCode() const { return code; }
    // Never null: an empty text when there is none.
    virtual const char* GetText() const { return text.c_str(); }

  protected:
    int code;
    std::string text;
};
