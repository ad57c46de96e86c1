// Any bytes as a starting file, then a series of writes and removals: after each, what
// the file reads back must match a simple model of sections and keys.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include <windows.h>

#include "scratch_file.h"

namespace {

// Plays writes and removals chosen by the input against a real profile file and an in-memory list,
// then demands that the two agree. The list begins as whatever the profile functions read from the
// starting file, so that file's oddities are the baseline and only the effect of each step is
// judged. A step hands the raw names to the function under test, applies their trimmed form to the
// list, and checks the returned result against the validity rules. The whole file is then read
// again and compared in order, so a refused step must leave it unchanged.
struct Section {
    std::string name;
    // Kept in the order the file lists them, which the comparison after each step relies on; a map
    // would lose it.
    std::vector<std::pair<std::string, std::string>> keys;
};
using Model = std::vector<Section>;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "profile_write: %s\n", what);
        std::abort();
    }
}

bool Same(const std::string& a, const std::string& b) { return lstrcmpi(a.c_str(), b.c_str()) == 0; }

// Strips blanks and tabs only. Text of nothing else returns early, since substr would throw on
// npos. For " padded " first is 1 and the last match is 6, so 6 characters are kept.
std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool BreaksLines(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }
// Expects a name already trimmed; an empty one counts as valid.
bool ValidSection(const std::string& s) { return !BreaksLines(s) && s.find(']') == std::string::npos; }
// Trims for itself, so callers pass the raw key. An "=" is refused anywhere, ";" and "[" only as
// the first character.
bool ValidKey(const std::string& k)
{
    const std::string t = Trim(k);
    return !t.empty() && !BreaksLines(t) && t.find('=') == std::string::npos && t[0] != ';' && t[0] != '[';
}

std::vector<std::string> ReadList(const char* section, const char* file)
{
    std::vector<char> buffer(1 << 16);
    const int count = GetPrivateProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()), file);
    std::vector<std::string> names;
    // The names lie end to end, each with its zero: for "k" and "Attr", at goes 0, 2, 7.
    for (int at = 0; at < count;) {
        names.emplace_back(buffer.data() + at);
        at += static_cast<int>(names.back().size()) + 1;
    }
    return names;
}

std::string ReadValue(const std::string& section, const std::string& key, const char* file)
{
    std::vector<char> buffer(1 << 16);
    // The default differs from an empty string, so a key that is not found cannot pass for one
    // without a value.
    GetPrivateProfileString(section.c_str(), key.c_str(), "\x01missing", buffer.data(), static_cast<int>(buffer.size()), file);
    return buffer.data();
}

Model ReadModel(const char* file)
{
    Model model;
    for (const std::string& section : ReadList(nullptr, file)) {
        Section s{section, {}};
        for (const std::string& key : ReadList(section.c_str(), file)) s.keys.emplace_back(key, ReadValue(section, key, file));
        model.push_back(std::move(s));
    }
    return model;
}

// The pointer leads into the model's vector, so adding or erasing a section makes it stale. Null
// when no name matches.
Section* FindSection(Model& model, const std::string& name)
{
    for (Section& s : model)
        if (Same(s.name, name)) return &s;
    return nullptr;
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::string Text(size_t length)
    {
        std::string text;
        // Zero bytes are consumed but dropped, because the text is later handed on as a C string
        // and would end there.
        while (text.size() < length && !empty()) {
            const char c = static_cast<char>(Byte());
            if (c) text += c;
        }
        return text;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

const char* const SectionNames[] = {"A", "a", "Saver", "two words", " padded ", "", "bad]", "\xC4rger", "\xE4RGER"};
const char* const KeyNames[] = {"k", "K", "Attr", " spaced key ", "=bad", ";bad", "[bad", "", "line\nbreak", "\xE9t\xE9"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const ScratchFile scratch("write.ini");
    const char* file = scratch.path();
    Input input(data, size);

    // A first byte of 10 allows a starting text of up to 40 characters.
    const std::string initial = input.Text(input.Byte() * 4u);
    FILE* out = std::fopen(file, "wb");
    if (!out) return 0;
    std::fwrite(initial.data(), 1, initial.size(), out);
    std::fclose(out);

    Model model = ReadModel(file);
    for (int step = 0; step < 16 && !input.empty(); ++step) {
        const uint8_t op = input.Byte();
        const std::string section = SectionNames[input.Byte() % std::size(SectionNames)];
        const std::string key = KeyNames[input.Byte() % std::size(KeyNames)];
        // Drawn for removals too, which ignore it, so that each step has the same layout in the
        // input.
        const std::string value = input.Text(input.Byte() % 24);
        const std::string sectionName = Trim(section), keyName = Trim(key);

        if (op % 4 == 3) {
            const BOOL done = WritePrivateProfileString(section.c_str(), nullptr, nullptr, file);
            // Success depends on the name alone: removing a valid section that does not exist must
            // also return TRUE.
            Check(done == (ValidSection(sectionName) ? TRUE : FALSE), "section removal result");
            if (done) model.erase(std::remove_if(model.begin(), model.end(), [&](const Section& s) { return Same(s.name, sectionName); }), model.end());
        } else if (op % 4 == 2) {
            const BOOL done = WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, file);
            Check(done == (ValidSection(sectionName) && ValidKey(key) ? TRUE : FALSE), "key removal result");
            if (Section* s = done ? FindSection(model, sectionName) : nullptr)
                s->keys.erase(std::remove_if(s->keys.begin(), s->keys.end(), [&](const auto& kv) { return Same(kv.first, keyName); }), s->keys.end());
        } else {
            const bool valid = ValidSection(sectionName) && ValidKey(key) && !BreaksLines(value);
            const BOOL done = WritePrivateProfileString(section.c_str(), key.c_str(), value.c_str(), file);
            Check(done == (valid ? TRUE : FALSE), "write result");
            if (done) {
                Section* s = FindSection(model, sectionName);
                if (!s) {
                    model.push_back({sectionName, {}});
                    s = &model.back();
                }
                // An existing key keeps its place and its first spelling; only the value changes.
                // Writing "K" over "k" leaves "k".
                auto kv = std::find_if(s->keys.begin(), s->keys.end(), [&](const auto& e) { return Same(e.first, keyName); });
                // Every value that is accepted reads back exactly as written.
                if (kv != s->keys.end()) kv->second = value;
                else s->keys.emplace_back(keyName, value);
            }
        }

        const Model reread = ReadModel(file);
        Check(reread.size() == model.size(), "number of sections");
        for (size_t i = 0; i < model.size(); ++i) {
            // Compared exactly, not through Same, so a change of letter case in a stored name
            // counts as a fault.
            Check(reread[i].name == model[i].name, "section name or order");
            Check(reread[i].keys == model[i].keys, "keys or values of a section");
        }
    }
    return 0;
}
