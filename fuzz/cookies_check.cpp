// The cookie tool's check on any file: it reads every byte, finds every marker, and ends
// with "no warnings" or "warnings", never as if the file could not be read.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "memory_file.h"
#include "tools/cookies/commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const MemoryFile file("cookies-check");
    file.Hold(data, size);
    std::ostringstream out, err;
    const int status = cookies::RunCheck({file.path()}, {out, err});
    if (status != cookies::ExitClean && status != cookies::ExitWarnings) std::abort();

    const auto markers = std::count(data, data + size, uint8_t{0x01});
    const std::string summary = std::string(file.path()) + ": " + std::to_string(size) + " bytes, " +
                                std::to_string(markers) + (markers == 1 ? " cookie;" : " cookies;");
    const std::string report = "\n" + out.str();   // the summary follows the warnings, on a line of its own
    if (report.find("\n" + summary) == std::string::npos) std::abort();
    if ((status == cookies::ExitClean) != (report.find("\nNo warnings.\n") != std::string::npos)) std::abort();
    return 0;
}
