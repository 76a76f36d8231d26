// The printer exit's band input through its C interface: documents of pages of bands, 1-bit or
// 24-bit, of any width and height, written into the TIFF. The input is a sequence of bands, each a
// six-byte head (flags, bits per pixel choice, width in two bytes, rows, resolution choice)
// followed by its bits; a short last band is padded with zero bytes, as the driver always hands
// whole rows.
#include "exit32.h"
#include "scratchfile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void quiet(void *, const char *, const char *) {}
void quietWindow(void *, void *, int, int) {}
void quietEnd(void *, void *, int) {}

void setUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const std::string base = fuzzscratch::folder().path();
    setenv("XDG_CONFIG_HOME", (base + "/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (base + "/cache").c_str(), 1);
    std::filesystem::create_directories(base + "/config/qdmx");
    const std::string ini = "[File]\nPath=" + base + "/NEDIP.TIF\n[Options]\nRunViewer=0\n";
    fuzzscratch::write("config/qdmx/NEDPRINT.INI", reinterpret_cast<const uint8_t *>(ini.data()), ini.size());
    static const exit32_host host{nullptr, quiet, quiet, quietWindow, quietEnd};
    exit32_set_host(&host);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    setUp();
    startDocExit();
    startPageExit();
    size_t pos = 0;
    int bands = 0;
    while (size - pos >= 6 && bands++ < 64) {
        const uint8_t flags = data[pos];
        const int bitsPerPixel = (data[pos + 1] & 1) ? 24 : 1;
        const int32_t width = int32_t(data[pos + 2] | (data[pos + 3] << 8)) % 4000;
        const int32_t rows = data[pos + 4] % 64;
        const int resolution = (flags & 4) ? 0 : 50 + data[pos + 5] * 4;
        pos += 6;
        const size_t stride = ((size_t(width) * size_t(bitsPerPixel) + 31) / 32) * 4;
        std::vector<uint8_t> bits(stride * size_t(rows));
        const size_t take = std::min(bits.size(), size - pos);
        if (take > 0)
            std::memcpy(bits.data(), data + pos, take);
        pos += take;
        const int more = flags & 1;
        endPageExit(bits.data(), rows, width, bitsPerPixel, resolution, more);
        if (!more && (flags & 2))
            startPageExit();
    }
    endDocExit(size % 3 == 0 ? EXIT32_JOB_ABORTED : 1);
    return 0;
}
