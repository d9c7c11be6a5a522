// Measured by hand, not a test: every image effect on a 12-megapixel picture (time and the peak of
// the process's private memory above what it held before), and the quality dialog's preview: the
// magnified part shown at once, the whole file's size and after view that follow, and the whole
// picture compressed and decoded for comparison.
#include "ImageEffects.h"
#include "Common.h"
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <atomic>
#include <thread>

static size_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX c = {};
    c.cb = sizeof c;
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&c, sizeof c);
    // Wine leaves PrivateUsage at 0; the pagefile figure is the same count there
    return c.PrivateUsage ? c.PrivateUsage : c.PagefileUsage;
}

template <typename Fn>
static void Measure(const char* name, Fn fn)
{
    size_t base = PrivateBytes();
    std::atomic<bool> done{ false };
    std::atomic<size_t> peak{ base };
    std::thread sampler([&] {
        while (!done) {
            size_t now = PrivateBytes();
            if (now > peak)
                peak = now;
            Sleep(2);
        }
    });
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&a);
    fn();
    QueryPerformanceCounter(&b);
    done = true;
    sampler.join();
    printf("%-28s %8.0f ms %8.1f MB\n", name, (b.QuadPart - a.QuadPart) * 1000.0 / f.QuadPart,
           (peak - base) / 1048576.0);
    fflush(stdout);
}

int main(int argc, char** argv)
{
    // "quality": only the quality dialog's figures
    bool qualityOnly = argc > 1 && lstrcmpA(argv[1], "quality") == 0;
    const int w = 4000, h = 3000;
    void* picture = CreateDib(w, h, 24, RGB(128, 128, 128));
    SIZE size = {};
    GetDibSize(picture, &size);
    // a picture with detail: gradients and a pattern
    for (int y = 0; y < h; y += 1) {
        uint8_t* row =
            (uint8_t*)picture + sizeof(BITMAPINFOHEADER) + (size_t)(h - 1 - y) * ((w * 3 + 3) & ~3);
        for (int x = 0; x < w; x++) {
            row[3 * x] = (uint8_t)(x * 255 / w);
            row[3 * x + 1] = (uint8_t)(y * 255 / h);
            row[3 * x + 2] = (uint8_t)(((x / 7) ^ (y / 5)) * 37);
        }
    }
    printf("%d x %d picture, %.1f MB\n", w, h, GetPtrLen(picture) / 1048576.0);
    for (int kind = 3; kind <= 31 && !qualityOnly; kind++) {
        EffectWorkArea area = {};
        area.source = picture;
        SetEffectDefaults(&area, kind, picture, (COLORREF)-1, 0xFFFFFF);
        if (kind == 3 || kind == 4 || kind == 6)
            area.value[0] = 30;
        if (kind == 8)
            area.value[0] = 20;
        if (kind == 21)
            area.value[0] = 300;
        if (kind == 22) {
            area.value[0] = w / 2;
            area.value[1] = h / 2;
        }
        if (kind == 20) {
            area.colorBits = 8;
            area.colorFlags = ColourCountFlags(8, 2, 1);
        }
        char name[64];
        wsprintfA(name, "effect %d", kind);
        Measure(name, [&] { ComputeEffectResult(&area); });
        FreePtr(&area.result);
    }
    // the quality dialog: a 240 x 180 view of the picture, so a magnifier of 168 picture pixels
    const int viewW = 240, viewH = 180, side = 168;
    RECT part = { w / 2 - side / 2, h / 2 - side / 2, w / 2 + side / 2, h / 2 + side / 2 };
    for (int kind = 1; kind <= 2; kind++) {
        int quality = kind == 1 ? 20 : 14;
        const char* format = kind == 1 ? "JPEG" : "JPEG 2000";
        char name[64];
        // what the dialog shows at once: the magnified part before and after
        wsprintfA(name, "quality preview %s", format);
        Measure(name, [&] {
            void* before = nullptr;
            void* after = nullptr;
            CropDib(picture, &part, &before);
            GetCompressedImagePart(picture, &part, &after, &quality, kind);
            FreePtr(&before);
            FreePtr(&after);
        });
        // what follows from a worker thread: the whole file's size and the after view
        wsprintfA(name, "quality size+view %s", format);
        Measure(name, [&] {
            void* out = nullptr;
            double ratio = 0;
            int bytes = 0;
            GetCompressedImageView(picture, viewW, viewH, &out, &quality, kind, &ratio, &bytes);
            void* view = GetModifyedDib(out, viewW, viewH, 1, 0);
            FreePtr(&view);
            FreePtr(&out);
        });
        // the whole picture compressed and decoded, as the preview once did
        wsprintfA(name, "whole picture %s", format);
        Measure(name, [&] {
            void* out = nullptr;
            double ratio = 0;
            int bytes = 0;
            GetCompressedImage(picture, &out, &quality, kind, &ratio, &bytes);
            void* crop = nullptr;
            CropDib(out, &part, &crop);
            void* view = GetJustifyedDib(out, viewW, viewH, 1, 1, 0);
            FreePtr(&crop);
            FreePtr(&view);
            FreePtr(&out);
        });
    }
    FreePtr(&picture);
    return 0;
}
