// The printer exit's settings file (NEDPRINT.INI: sections, keys, quoted values, comments) and the
// application's argument text it holds.
#include "launch.h"
#include "profile.h"
#include "scratchfile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = fuzzscratch::write("NEDPRINT.INI", data, size);
    bool readable = false;
    exit32::Profile profile = exit32::Profile::load(path, &readable);
    profile.value("File", "Path", "/tmp/NEDIP.TIF");
    profile.value("Options", "RunViewer", "1");
    const std::string flags = profile.value("Options", "Appliflag", "");
    exit32::applicationArguments(flags, "/tmp/NEDIP.TIF");
    profile.setValue("File", "Written", "FAILED");
    profile.setValue("Nuova", "Chiave", "valore");
    profile.value("nuova", "chiave", "");
    return 0;
}
