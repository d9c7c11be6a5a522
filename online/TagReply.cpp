// TagReply.cpp - tag values, nested values and tag counts of a reply.
#include "TagReply.h"

// Finds values between <name> and </name> by plain text search, without parsing nesting or
// attributes, and offers small helpers for numbers and letter case. Searches run over the stored
// reply or over a string passed in, which is how a nested value is read from its outer one.
void CTagReply::GetTagValue(std::string* value, const char* name, int index, const std::string* in) const
{
    const std::string& t = in ? *in : text;
    const std::string open = std::string("<") + name + ">";
    const std::string close = std::string("</") + name + ">";
    // The result is emptied before the search, so value must not be the string searched.
    value->clear();
    size_t pos = 0;
    for (int i = 0; i < index; i++) {
        size_t at = t.find(close, pos);
        if (at == std::string::npos)
            return;
        pos = at + open.size(); // goes on inside the closing tag just found
    }
    // In "<a>1</a><a>2</a>" index 1 skips the closing tag at 4 and goes on at 7; start is then 8 +
    // 3 = 11, end is 12, and the value is "2".
    size_t start = t.find(open, pos);
    size_t end = t.find(close, pos);
    if (start == std::string::npos || end == std::string::npos)
        return;
    start += open.size();
    if (end < start)
        value->assign(t, start, std::string::npos);
    else
        value->assign(t, start, end - start);
}

void CTagReply::GetNestedTagValue(std::string* value, const char* outer, const char* inner, int outerIndex,
                                  int innerIndex, const std::string* in) const
{
    std::string outerValue;
    GetTagValue(&outerValue, outer, outerIndex, in);
    value->clear();
    if (!outerValue.empty())
        GetTagValue(value, inner, innerIndex, &outerValue);
}

int CTagReply::CountTags(const char* name, const std::string* in) const
{
    const std::string& t = in ? *in : text;
    const std::string open = std::string("<") + name + ">";
    const std::string close = std::string("</") + name + ">";
    int count = 0;
    for (size_t pos = 0;;) {
        size_t at = t.find(close, pos);
        if (at == std::string::npos)
            return count;
        // Closing tags are counted, so an element that is never closed does not count.
        count++;
        pos = at + open.size();
    }
}

int DecimalValueOf(const std::string& text)
{
    int value = 0;
    for (char c : text) {
        // Keeps the sum within int: 214748363 with a further 9 gives 2147483639. Reading stops at
        // the first other character, so "12ab" gives 12 and "-5" gives 0.
        if (c < '0' || c > '9' || value > 214748363)
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsDecimalNumber(const std::string& text)
{
    // Nine digits always fit an int, so DecimalValueOf reads such a text in full.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::string LowerCased(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return out;
}
