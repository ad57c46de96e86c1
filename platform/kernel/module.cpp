/*
 * Turns a module's resource tables into a small integer handle and answers lookups of dialogs,
 * icons and strings made with it. RegisterModule comes first; each lookup then goes through
 * ModuleResourcesOf, which gives null for a handle out of range, and scans one table for the first
 * entry with the id. Dialogs and icons may be named by number or as "#n", strings by number only.
 */
#include "platform/kernel/module.h"

#include <cstring>
#include <vector>

#include "platform/include/module_state.h"

namespace {

// Instance handles are positions in this list plus one, so that 0 stays "none".
std::vector<const resources::ModuleResources*>& Modules()
{
    static platform::ModuleState<std::vector<const resources::ModuleResources*>> modules(platform::StateLayer::Kernel);
    return *modules;
}

// A resource is named by MAKEINTRESOURCE(n) or by the string "#n"; the tables hold
// numbered resources only, so any other name finds nothing. Returns false then.
bool ResourceNumber(LPCSTR name, WORD& number)
{
    // Tested before any character is read, because a numeric name is not an address.
    if (IS_INTRESOURCE(name)) {
        number = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        return number != 0;
    }
    if (name[0] != '#' || name[1] == '\0') return false;
    unsigned long value = 0;
    for (const char* p = name + 1; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        // Checked at each digit, so value cannot overflow however long the name is: "#65535"
        // passes, "#65536" fails at its last digit.
        if (value > 0xFFFF) return false;
    }
    number = static_cast<WORD>(value);
    return number != 0;
}

template <class Resource>
const Resource* FindById(const Resource* table, size_t count, LPCSTR name)
{
    WORD number = 0;
    if (table == nullptr || !ResourceNumber(name, number)) return nullptr;
    for (size_t i = 0; i < count; ++i)
        if (table[i].id == number) return &table[i];
    return nullptr;
}

}  // namespace

namespace platform {

HINSTANCE RegisterModule(const resources::ModuleResources* resources)
{
    auto& modules = Modules();
    // A table registered again keeps its first handle. A null table is never matched, so each one
    // takes a new handle, under which lookups find nothing.
    for (size_t i = 0; i < modules.size(); ++i)
        if (resources != nullptr && modules[i] == resources) return static_cast<HINSTANCE>(i + 1);
    modules.push_back(resources);
    return static_cast<HINSTANCE>(modules.size());
}

const resources::ModuleResources* ModuleResourcesOf(HINSTANCE instance)
{
    const auto& modules = Modules();
    if (instance == 0 || instance > modules.size()) return nullptr;
    return modules[instance - 1];
}

const resources::DialogResource* FindDialogResource(HINSTANCE instance, LPCSTR name)
{
    const resources::ModuleResources* module = ModuleResourcesOf(instance);
    if (module == nullptr || name == nullptr) return nullptr;
    return FindById(module->dialogs, module->dialogCount, name);
}

const resources::IconResource* FindIconResource(HINSTANCE instance, LPCSTR name)
{
    const resources::ModuleResources* module = ModuleResourcesOf(instance);
    if (module == nullptr || name == nullptr) return nullptr;
    return FindById(module->icons, module->iconCount, name);
}

}  // namespace platform

int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax)
{
    const resources::ModuleResources* module = platform::ModuleResourcesOf(hInstance);
    if (module == nullptr || lpBuffer == nullptr || nBufferMax <= 0) return 0;
    for (size_t i = 0; i < module->stringCount; ++i) {
        if (module->strings[i].id != uID) continue;
        const char* text = module->strings[i].text;
        size_t length = std::strlen(text);
        // One byte is kept for the terminator: "Hello" with nBufferMax 4 stores "Hel" and returns
        // 3. When no id matches, the buffer is left untouched.
        size_t copied = length < static_cast<size_t>(nBufferMax - 1) ? length : static_cast<size_t>(nBufferMax - 1);
        std::memcpy(lpBuffer, text, copied);
        lpBuffer[copied] = '\0';
        return static_cast<int>(copied);
    }
    return 0;
}
