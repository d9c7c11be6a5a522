// What the two test plug-ins share: their settings beside them (<name>.ini) and the report of
// what they saw (<name>.txt), written as key=value lines.
#pragma once
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "PluginBlock.h"

// Gives a test plug-in its settings, its report and the two exported queries about its menu text
// and type. Both files are found from the plug-in's own path, using the address of __ImageBase as
// its module handle, so each plug-in built from this header has its own pair. PluginFunction
// usually makes a Report, passes it to ReportBlock and then adds its own lines. The block is read
// by byte offsets, which checks its layout independently of the field names.
extern "C" IMAGE_DOS_HEADER __ImageBase;

// The plug-in's own path with another extension.
inline std::string BesideSelf(const char* extension)
{
    char path[MAX_PATH];
    // With a null handle this would give the path of the host program instead of the plug-in's.
    GetModuleFileNameA((HMODULE)&__ImageBase, path, MAX_PATH);
    char* dot = strrchr(path, '.');
    if (dot)
        *dot = 0;
    return std::string(path) + extension;
}

// A missing file or key gives the fallback. Values longer than 511 bytes are cut.
inline std::string Setting(const char* key, const char* fallback = "")
{
    char value[512];
    GetPrivateProfileStringA("plugin", key, fallback, value, sizeof(value), BesideSelf(".ini").c_str());
    return value;
}

inline int IntSetting(const char* key, int fallback)
{
    return (int)GetPrivateProfileIntA("plugin", key, fallback, BesideSelf(".ini").c_str());
}

// Opens for appending, so several calls of the plug-in add to one report. If the file cannot be
// opened, Put does nothing and the plug-in still runs.
class Report {
  public:
    Report() { file_ = fopen(BesideSelf(".txt").c_str(), "ab"); }
    ~Report()
    {
        if (file_)
            fclose(file_);
    }
    void Put(const char* key, const std::string& value)
    {
        if (file_) {
            fprintf(file_, "%s=%s\n", key, value.c_str());
            // Flushed line by line, so that what was reported before a deliberate fault is still
            // in the file.
            fflush(file_);
        }
    }
    void Put(const char* key, long long value) { Put(key, std::to_string(value)); }

  private:
    FILE* file_;
};

inline uint32_t WordAt(const PluginParamBlock* b, int offset)
{
    uint32_t w;
    memcpy(&w, (const char*)b + offset, 4);
    return w;
}

// Copies the full 260 bytes and adds a zero of its own, so a field filled without a terminator
// gives 260 characters instead of running on into the next field.
inline std::string TextAt(const PluginParamBlock* b, int offset)
{
    char text[261];
    memcpy(text, (const char*)b + offset, 260);
    text[260] = 0;
    return text;
}

// Every field of the block as the plug-in received it, read by its offset.
inline void ReportBlock(Report& r, const PluginParamBlock* b)
{
    PluginPointers p = PluginPointersOf(b);
    char hex[32];
    snprintf(hex, sizeof(hex), "%llx", (unsigned long long)(uintptr_t)p.instance);
    r.Put("instance", hex);
    r.Put("reserved", WordAt(b, 4));
    r.Put("kind", WordAt(b, 8));
    r.Put("title", p.title ? p.title : "(none)");
    r.Put("album", p.album != nullptr);
    r.Put("load", p.loadPicture != nullptr);
    r.Put("store", p.storePicture != nullptr);
    r.Put("count", (int32_t)WordAt(b, 28));
    r.Put("index", (int32_t)WordAt(b, 32));
    r.Put("picture", p.picture != nullptr);
    r.Put("picturePath", TextAt(b, 40));
    r.Put("memoPath", TextAt(b, 300));
    r.Put("soundPath", TextAt(b, 560));
    r.Put("order", WordAt(b, 820));
    snprintf(hex, sizeof(hex), "%x", WordAt(b, 824));
    r.Put("transparent", hex);
    r.Put("files", p.getAlbumFiles != nullptr);
    r.Put("list", p.fileList != nullptr);
    r.Put("listCount", (int32_t)WordAt(b, 836));
    r.Put("covers", p.getCovers != nullptr);
    r.Put("front", p.frontCover != nullptr);
    r.Put("spine", p.spineCover != nullptr);
    r.Put("back", p.backCover != nullptr);
    r.Put("write", p.writeAlbumFile != nullptr);
    r.Put("fileName", TextAt(b, 860));
}

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

// The limit of 128 counts the terminating zero, so at most 127 bytes of text are handed over.
PLUGIN_EXPORT void __cdecl GetPluginMenuString(char* text)
{
    lstrcpynA(text, Setting("text").c_str(), 128);
}

PLUGIN_EXPORT void __cdecl GetPluginType(int* kind, int* second)
{
    *kind = IntSetting("kind", 1);
    *second = IntSetting("second", 0);
}
