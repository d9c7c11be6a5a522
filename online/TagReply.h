// TagReply.h - the service's replies: values between <name> and </name>, plain byte searches.
#pragma once
#include <string>

class CTagReply {
  public:
    explicit CTagReply(const std::string& text) : text(text) {}
    virtual ~CTagReply() {}
    // Value of the index-th tag of that name in text (the reply when text is null); "" when missing.
    void GetTagValue(std::string* value, const char* name, int index,
                     const std::string* text = nullptr) const;
    void GetNestedTagValue(std::string* value, const char* outer, const char* inner, int outerIndex,
                           int innerIndex, const std::string* text = nullptr) const;
    int CountTags(const char* name, const std::string* text = nullptr) const;

  private:
    std::string text;
};

// Leading decimal digits as a number (0 when there are none); stops before it would overflow.
int DecimalValueOf(const std::string& text);
// True when text is nothing but 1 to 9 decimal digits.
bool IsDecimalNumber(const std::string& text);
std::string LowerCased(const std::string& text);
