/*
 * Keeps a table of exported procedures for each module, counts procedure instances, and finds the
 * path of the running executable. RegisterModuleExport fills the table that GetProcAddress
 * searches, and both compare names through Matches, so they agree on what counts as the same
 * entry. MakeProcInstance and FreeProcInstance work as a pair on the counts in the shared
 * ProcState.
 */
#include "platform/kernel/proc.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include <unistd.h>

#include "platform/include/module_state.h"
#include "platform/include/platform_testing.h"
#include "platform/kernel/ansi.h"

namespace {

struct Export {
    bool byOrdinal;
    WORD ordinal;
    std::string name;
    FARPROC proc;
};

struct ProcState {
    std::map<HINSTANCE, std::vector<Export>> exports;
    std::map<FARPROC, size_t> liveInstances;
    size_t liveCount = 0;
    int failNext = 0;
};

ProcState& State()
{
    static platform::ModuleState<ProcState> state(platform::StateLayer::Kernel);
    return *state;
}

bool Matches(const Export& entry, LPCSTR name)
{
    // An ordinal and a text name never match each other, even for "5" and ordinal 5. The ordinal
    // test comes first because such a name cannot be read as a string.
    if (IS_INTRESOURCE(name)) return entry.byOrdinal && entry.ordinal == static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    return !entry.byOrdinal && platform::AnsiEqualNoCase(entry.name, name);
}

}  // namespace

namespace platform {

void RegisterModuleExport(HINSTANCE module, LPCSTR name, FARPROC proc)
{
    if (module == 0 || name == nullptr) return;
    auto& entries = State().exports[module];
    // Registering a name again replaces its procedure in place, so a module holds one entry for
    // each name or ordinal.
    for (Export& entry : entries) {
        if (Matches(entry, name)) {
            entry.proc = proc;
            return;
        }
    }
    if (IS_INTRESOURCE(name))
        entries.push_back({true, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)), {}, proc});
    else
        entries.push_back({false, 0, name, proc});
}

std::string ExecutablePath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
        if (n < 0) return {};
        // readlink cuts a long path without an error, so a result that fills the buffer may be
        // incomplete: 256 bytes read into 256 means another try with 512.
        if (static_cast<size_t>(n) < path.size()) {
            path.resize(static_cast<size_t>(n));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ExecutableDirectory()
{
    const std::string path = ExecutablePath();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // "/opt/app/run" gives "/opt/app", while "/run" gives "/", since cutting at its slash would
    // leave nothing.
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace platform

FARPROC MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance)
{
    ProcState& state = State();
    if (!lpProc) return nullptr;
    if (state.failNext > 0) {
        --state.failNext;
        return nullptr;
    }
    // There are no data segments to bind here, so the instance is the procedure itself;
    // counting them still lets tests see that every instance is freed.
    ++state.liveInstances[lpProc];
    // Kept equal to the sum of the counts in liveInstances: one procedure made twice counts as 2
    // and needs two frees.
    ++state.liveCount;
    return lpProc;
}

void FreeProcInstance(FARPROC lpProc)
{
    ProcState& state = State();
    auto it = state.liveInstances.find(lpProc);
    // A procedure with no live instance is ignored, which keeps liveCount from dropping below
    // zero.
    if (it == state.liveInstances.end()) return;
    if (--it->second == 0) state.liveInstances.erase(it);
    --state.liveCount;
}

FARPROC GetProcAddress(HINSTANCE hModule, LPCSTR lpProcName)
{
    if (hModule == 0 || lpProcName == nullptr) return nullptr;
    const auto module = State().exports.find(hModule);
    if (module == State().exports.end()) return nullptr;
    for (const Export& entry : module->second)
        if (Matches(entry, lpProcName)) return entry.proc;
    return nullptr;
}

int GetModuleFileName(HINSTANCE hInstance, LPSTR lpFilename, int nSize)
{
    if (!lpFilename || nSize <= 0) return 0;
    const std::string path = platform::ExecutablePath();
    // hInstance plays no part: the path is the executable's for any module. "/opt/app" with nSize
    // 5 stores "/opt" and returns 4; an unknown path gives an empty string and 0.
    const size_t copied = path.size() < static_cast<size_t>(nSize) ? path.size() : static_cast<size_t>(nSize) - 1;
    std::memcpy(lpFilename, path.data(), copied);
    lpFilename[copied] = '\0';
    return static_cast<int>(copied);
}

namespace platform_testing {

size_t LiveProcInstances() { return State().liveCount; }
void FailNextProcInstances(int n) { State().failNext = n; }

}  // namespace platform_testing
