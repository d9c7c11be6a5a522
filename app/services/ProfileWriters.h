// Profile access. Writers do nothing while the data folder is not writable; readers clamp to a default and range.
#pragma once
#include <windows.h>

void WriteProfileInt(const char* section, const char* key, int value, const char* file);
int WriteProfileText(const char* section, const char* key, const char* text,
                     const char* file); // null key: section, null text: key deleted
int WriteProfileStruct(const char* section, const char* key, const void* data, int size, const char* file);
int WriteProfileMultiLine(const char* section, const char* key, const char* text, const char* file);
int ReadProfileMultiLine(const char* section, const char* key, const char* ignored, char* buffer, int size,
                         const char* file);

int ReadProfileInt(const char* section, const char* key, int defaultValue, const char* file);
int ReadProfileIntRange(const char* section, const char* key, int defaultValue, int minimum, int maximum,
                        const char* file);
int ReadProfileText(const char* section, const char* key, const char* defaultText, char* buffer, int size,
                    const char* file);
int ReadProfileStruct(const char* section, const char* key, void* data, int size,
                      const char* file); // 0 leaves data as it was
int ProfileHasKey(const char* section, const char* key, const char* file);
