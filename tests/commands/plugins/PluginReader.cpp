// A plug-in that reads the album: every picture of its scope through the load callback, the
// background music, the covers and the album written as a file.
#include "TestPlugin.h"

// Calls each callback the block offers and writes what came back to the plug-in's report, for a
// test to read afterwards. The block is reported first as received, since the callbacks change it;
// pictures, tunes, covers and the written file follow. A callback that is null is skipped with its
// lines, and the end line shows that the run got through.
PLUGIN_EXPORT void __cdecl PluginFunction(PluginParamBlock* block)
{
    Report r;
    ReportBlock(r, block);
    PluginPointers p = PluginPointersOf(block);
    int count = (int32_t)WordAt(block, 28);
    for (int i = 0; p.loadPicture && i < count && i < 64; i++) {
        // The callback takes no arguments, so the wanted picture is named through the block before
        // the call. A loaded one is reported as its path and size, such as path|64x48, otherwise
        // as path|none.
        block->index = i;
        p.loadPicture();
        std::string key = "picture" + std::to_string(i);
        HGLOBAL handle = PluginPictureOf(block);
        const BITMAPINFOHEADER* h = handle ? (const BITMAPINFOHEADER*)GlobalLock(handle) : nullptr;
        r.Put(key.c_str(), TextAt(block, 40) + (h ? "|" + std::to_string(h->biWidth) + "x" +
                                                        std::to_string(h->biHeight) : std::string("|none")));
        if (h)
            GlobalUnlock(handle);
        r.Put(("memo" + std::to_string(i)).c_str(), TextAt(block, 300));
        r.Put(("sound" + std::to_string(i)).c_str(), TextAt(block, 560));
    }
    if (p.getAlbumFiles) {
        r.Put("filesResult", p.getAlbumFiles());
        // p still holds the values from before the call, so the pointers are fetched again to see
        // the list.
        p = PluginPointersOf(block);
        int n = (int32_t)WordAt(block, 836);
        r.Put("tunes", n);
        for (int i = 0; i < n && p.fileList; i++)
            r.Put(("tune" + std::to_string(i)).c_str(), p.fileList[i]);
    }
    if (p.getCovers) {
        void* back = p.getCovers();
        p = PluginPointersOf(block);
        r.Put("coversBack", back == p.backCover);
        r.Put("coverFront", p.frontCover != nullptr);
        r.Put("coverSpine", p.spineCover != nullptr);
        r.Put("coverBack", p.backCover != nullptr);
    }
    if (p.writeAlbumFile) {
        r.Put("writeResult", p.writeAlbumFile());
        std::string name = TextAt(block, 860);
        r.Put("written", name);
        std::string temp = Setting("temp");
        r.Put("writtenExists", !name.empty() && GetFileAttributesA((temp + "\\" + name).c_str()) != INVALID_FILE_ATTRIBUTES);
    }
    r.Put("end", 1);
}
