// Benchmark of the picture loaders (run by hand under Wine, not a test):
//   bench_picture [folder]
// Makes a 4000 x 3000 JPEG and times, side by side: our thumbnail path to 160 x 120, a plain
// full decode by libjpeg-turbo, libjpeg-turbo's own 1/8 scaled decode, full decodes of the same
// picture as PNG and as JPEG 2000, and JPEG encoding at quality 85. Peak memory of each full
// decode (growth of the peak working set) is measured in a fresh child process
// (bench_picture --peak <file> <result file>).
#include "Common.h"
#include <psapi.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>
#include <jpeglib.h>

namespace {

const int kWidth = 4000, kHeight = 3000;
const int kJpegScale85 = 39; // the library's quality scale: 39 is libjpeg's 85

double Now()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once and kept.
    static LARGE_INTEGER f = {};
    if (!f.QuadPart)
        QueryPerformanceFrequency(&f);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

// A photo-like picture: gradients, soft shapes and a little noise (so the files have realistic sizes).
void* MakePicture()
{
    void* dib = CreateDib(kWidth, kHeight, 24, 0);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    // DIB rows are padded to a multiple of four bytes; at 4000 pixels the 12000 bytes need no
    // padding.
    int stride = (kWidth * 3 + 3) & ~3;
    // A fixed seed gives the same picture, and so comparable files, on each run.
    uint32_t seed = 1;
    for (int y = 0; y < kHeight; y++) {
        // The DIB is stored bottom-up, so the top row y = 0 goes to the last row of the bits.
        uint8_t* row = bits + (size_t)stride * (kHeight - 1 - y);
        for (int x = 0; x < kWidth; x++) {
            seed = seed * 1103515245u + 12345u;
            // Four of the generator's higher bits, shifted to the range -8 to 7.
            int noise = (int)((seed >> 16) & 15) - 8;
            int dx = x - 2500, dy = y - 1200;
            bool disc = dx * dx + dy * dy < 700 * 700;
            int r = x * 255 / kWidth, g = y * 255 / kHeight,
                b = disc ? 220 : (x + y) * 128 / (kWidth + kHeight);
            if (disc)
                r = 255 - r;
            // Blue comes first, as in a 24-bit DIB. The noise can push a channel below 0 or above
            // 255, hence the clamping before the cast, which would otherwise wrap.
            int c[3] = { b + noise, g + noise, r + noise };
            for (int i = 0; i < 3; i++)
                row[3 * x + i] = (uint8_t)(c[i] < 0 ? 0 : c[i] > 255 ? 255 : c[i]);
        }
    }
    return dib;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

// libjpeg-turbo on its own: decode the file image into one reused row buffer.
int PlainJpegDecode(const std::string& jpeg, int denom)
{
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The standard handler ends the process on a fatal error, so the calls below need no checks of
    // their own.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, (const unsigned char*)jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // The scale must be set between reading the header, which resets it to the default, and
    // starting the decoder, which fixes the output size. With denom 8 the picture comes out as 500
    // x 375.
    cinfo.scale_num = 1;
    cinfo.scale_denom = denom;
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    // Room for the complete output, 36,000,000 bytes at full size; its dimensions are known only
    // once decoding has started.
    std::vector<uint8_t> rows((size_t)cinfo.output_width * 3 * cinfo.output_height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = &rows[(size_t)cinfo.output_scanline * cinfo.output_width * 3];
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    int w = (int)cinfo.output_width;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return w;
}

// Expects a bottom-up 24-bit DIB with positive height and no colour table, since the pixels are
// taken to start right behind the header.
size_t PlainJpegEncode(const void* dib, int quality)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    const uint8_t* bits = (const uint8_t*)dib + h->biSize;
    int stride = (h->biWidth * 3 + 3) & ~3;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The library allocates the output buffer itself and enlarges it as needed; out and size are
    // final after jpeg_finish_compress, and the buffer is released with free.
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = h->biWidth;
    cinfo.image_height = h->biHeight;
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    // The defaults depend on the input colour space set above and would overwrite the quality if
    // they came after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = (JSAMPROW)(bits + (size_t)stride * (h->biHeight - 1 - cinfo.next_scanline));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    free(out);
    return size;
}

// Best of n runs, in milliseconds.
template <typename F>
double Best(int n, F f)
{
    // The minimum is taken because other activity on the machine can only lengthen a run. n must
    // be at least 1, or this start value is returned.
    double best = 1e30;
    for (int i = 0; i < n; i++) {
        double t0 = Now();
        f();
        double t = Now() - t0;
        best = std::min(best, t);
    }
    return best;
}

// Ends the whole benchmark on a null result, so no failed decode is reported as a fast one.
void* Check(void* p, const char* what)
{
    if (!p) {
        printf("FAILED: %s\n", what);
        exit(1);
    }
    return p;
}

// Child: peak memory of one LoadDib, written to the result file.
int MeasurePeak(const char* path, const char* result)
{
    PROCESS_MEMORY_COUNTERS before, after;
    memset(&before, 0, sizeof(before));
    // Taken before the load, so that what the process already occupies is subtracted from the
    // later peak.
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
    void* dib = LoadDib(path);
    memset(&after, 0, sizeof(after));
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
    size_t dibSize = GetPtrLen(dib);
    FILE* f = fopen(result, "w");
    if (!f)
        return 1;
    fprintf(f, "%zu %zu\n", dibSize, (size_t)(after.PeakWorkingSetSize - before.WorkingSetSize));
    fclose(f);
    FreePtr(&dib);
    return 0;
}

// Starts this program again as a child, because a process's peak working set never falls and an
// earlier decode would hide a smaller later one.
void PeakOf(const std::string& self, const std::string& file, const char* name)
{
    std::string result = file + ".peak";
    // An old result must go first, or a child that fails would seem to have delivered those
    // numbers.
    DeleteFileA(result.c_str());
    std::string cmd = "\"" + self + "\" --peak \"" + file + "\" \"" + result + "\"";
    STARTUPINFOA si;
    PROCESS_INFORMATION pi;
    memset(&si, 0, sizeof(si));
    si.cb = sizeof(si);
    // CreateProcessA takes a non-const command line, so it gets a terminated copy of its own.
    std::vector<char> line(cmd.begin(), cmd.end());
    line.push_back(0);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        printf("  %-22s could not start the child\n", name);
        return;
    }
    // The outcome of the wait is not looked at: a child that fails or exceeds two minutes shows up
    // as a missing or incomplete result file.
    WaitForSingleObject(pi.hProcess, 120000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    size_t dib = 0, ws = 0;
    FILE* f = fopen(result.c_str(), "r");
    if (!f || fscanf(f, "%zu %zu", &dib, &ws) != 2) {
        printf("  %-22s no result\n", name);
        if (f)
            fclose(f);
        return;
    }
    fclose(f);
    // the mapped input file is part of the working set; shown apart
    double input = (double)ReadAll(file).size();
    // input is a double, so subtracting it from ws cannot wrap round to a huge unsigned number; an
    // empty DIB size prints a ratio of 0.
    printf("  %-10s DIB %5.1f MB  peak working set +%6.1f MB = %.2fx the DIB  (input file %5.1f MB; "
           "without it %.2fx)\n",
           name, dib / 1048576.0, ws / 1048576.0, dib ? (double)ws / dib : 0, input / 1048576.0,
           dib ? (ws - input) / dib : 0);
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be tested before the folder argument is read, as the child's first argument would
    // otherwise be taken for a folder.
    if (argc == 4 && strcmp(argv[1], "--peak") == 0)
        return MeasurePeak(argv[2], argv[3]);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string folder = argc > 1 ? argv[1] : ".";
    std::string jpg = folder + "\\bench.jpg", png = folder + "\\bench.png", j2k = folder + "\\bench.j2k";

    printf("Making a %d x %d picture and its files...\n", kWidth, kHeight);
    void* picture = Check(MakePicture(), "picture");
    // This and the next two calls write the files that the later decodes and the child processes
    // read.
    double saveJpeg = Best(1, [&] { SaveDibWithJFIF(jpg.c_str(), picture, kJpegScale85); });
    SaveImage(png.c_str(), picture, 75, 0, CLR_INVALID, 1);
    SaveDibWithJ2kByQfactor(j2k.c_str(), picture, 14);
    // Held in memory, so the plain libjpeg-turbo times contain no file access, while the LoadDib
    // and thumbnail times do.
    std::string jpegBytes = ReadAll(jpg);
    printf("  JPEG %zu bytes, PNG %zu bytes, JPEG 2000 %zu bytes\n\n", jpegBytes.size(), ReadAll(png).size(),
           ReadAll(j2k).size());

    const int runs = 5;
    // One run covers decoding with the size hint, fitting the result into 160 x 120 and freeing
    // both DIBs.
    double thumb = Best(runs, [&] {
        SIZE hint = { 160, 120 };
        void* dib = Check(DibFromFile(jpg.c_str(), nullptr, &hint), "thumbnail decode");
        void* fitted = Check(GetJustifyedDib(dib, 160, 120, 1, 1, 0), "thumbnail fit");
        FreePtr(&dib);
        FreePtr(&fitted);
    });
    double scaled = Best(runs, [&] { PlainJpegDecode(jpegBytes, 8); });
    double full = Best(runs, [&] { PlainJpegDecode(jpegBytes, 1); });
    double ourFull = Best(runs, [&] {
        void* dib = Check(LoadDib(jpg.c_str()), "JPEG");
        FreePtr(&dib);
    });
    double pngFull = Best(3, [&] {
        void* dib = Check(LoadDib(png.c_str()), "PNG");
        FreePtr(&dib);
    });
    double j2kFull = Best(3, [&] {
        void* dib = Check(LoadDib(j2k.c_str()), "JPEG 2000");
        FreePtr(&dib);
    });
    size_t encoded = 0;
    double encode = Best(3, [&] { encoded = PlainJpegEncode(picture, 85); });
    // Rewrites bench.jpg from the same picture at the same quality, so the memory measurement
    // below still reads an equivalent file.
    double ourEncode = Best(3, [&] { SaveDibWithJFIF(jpg.c_str(), picture, kJpegScale85); });
    (void)saveJpeg;

    printf("Times (best of %d, milliseconds)\n", runs);
    printf("  our thumbnail path to 160 x 120      %8.1f   (%.2fx libjpeg-turbo's 1/8 decode)\n", thumb,
           thumb / scaled);
    printf("  libjpeg-turbo 1/8 scaled decode      %8.1f\n", scaled);
    printf("  libjpeg-turbo full decode            %8.1f   (%.1fx the thumbnail path)\n", full, full / thumb);
    printf("  our full JPEG decode (LoadDib)       %8.1f   (%.2fx libjpeg-turbo's)\n", ourFull,
           ourFull / full);
    printf("  full PNG decode (LoadDib)            %8.1f   (%.1fx JPEG)\n", pngFull, pngFull / ourFull);
    printf("  full JPEG 2000 decode (LoadDib)      %8.1f   (%.1fx JPEG)\n", j2kFull, j2kFull / ourFull);
    printf("  libjpeg-turbo encode, quality 85     %8.1f   (%zu bytes)\n", encode, encoded);
    printf("  SaveDibWithJFIF, quality 85, to file %8.1f   (%.2fx libjpeg-turbo's)\n", ourEncode,
           ourEncode / encode);
    printf("\nPeak memory of a full decode (fresh process each)\n");
    PeakOf(self, jpg, "JPEG");
    PeakOf(self, png, "PNG");
    PeakOf(self, j2k, "JPEG 2000");
    FreePtr(&picture);
    return 0;
}
