// Pictures and albums for the picture-window tests.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct AlbumRecord;

namespace picturetest {

// A 24-bit picture whose pattern shows every misplaced pixel; owned by the caller.
void* PatternDib(int width, int height, int seed = 0);
// Writes PatternDib to folder\name in the format; the path, or "" on failure.
std::string WritePicture(const std::string& folder, const char* name, int width, int height, int format,
                         int seed = 0);
// Album 0 of AlbumTable with one frame per path; an empty path is an empty frame. The items are
// linked items (full paths), so no album folder is needed.
AlbumRecord* MakeAlbum(const std::vector<std::string>& paths);
void FreeAlbums();
// Answers the next message box of this process with OK from another thread; its text.
struct BoxAnswer {
    BoxAnswer();
    std::string Text(); // waits for the answering thread
    ~BoxAnswer();
    void* thread;
    std::string text;
};

} // namespace picturetest
