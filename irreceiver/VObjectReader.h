// VObjectReader.h - a vObject text (BEGIN ... END, one "key:value" per CR LF line) read into a map.
// A key is the whole text before the first ":" of its line, parameters included; keys compare
// case-sensitively and the first occurrence of a key wins.
#pragma once
#include <stddef.h>
#include <map>
#include <string>

class VObjectReader {
  public:
    // text: the file's bytes; the text ends at the first zero byte, as a C string would.
    VObjectReader(const char* text, size_t size);
    virtual ~VObjectReader();
    virtual bool IsValid() const; // both "BEGIN" and "END" are keys
    // The value of the key, "" for an empty value, null when the key is absent; owned by the reader.
    virtual const char* GetProperty(const std::string& key) const;
    virtual const char* GetObjectType() const;
    virtual const char* GetNoteSize() const;
    virtual const char* GetNoteFileName() const;

  protected:
    virtual void Parse();
    void StoreProperty(const std::string& key, std::string value);

    std::string text;
    std::map<std::string, std::string> properties;
};
