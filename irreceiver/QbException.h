// QbException.h - the exception that carries a result code (and a text) out of the inner layers
// to the library's exports, which catch it and return its code.
#pragma once
#include <exception>
#include <string>

class CQbException : public std::exception {
  public:
    explicit CQbException(int code, const std::string& text = std::string()) : code(code), text(text) {}
    CQbException(const CQbException& other)
        : std::exception(other), code(other.GetCode()), text(other.GetText())
    {}
    virtual ~CQbException() {}
    const char* what() const noexcept override { return GetText().c_str(); }
    virtual int GetCode() const { return code; }
    virtual const std::string& GetText() const { return text; }

  protected:
    int code;
    std::string text;
};
