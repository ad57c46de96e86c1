/*
 * Turns filter text, typed names and folder contents into what a file dialog works with.
 * SplitPatterns yields the patterns that ListFolder tests on regular files through
 * MatchesAnyPattern, while ResolvePath builds the absolute path whose kind KindOfPath then reads
 * from the disk. The functions share no state. Errors of the disk come back as short or empty
 * lists, PathKind::Missing or "/".
 */
#include "platform/commdlg/file_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform::commdlg {
namespace {

namespace fs = std::filesystem;

char Folded(char c)
{
    // Bytes outside A to Z stay as they are, so a multibyte character has to match byte for byte.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Byte by byte with ASCII letters folded to lower case; names equal but for case keep
// their plain order.
bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    // The cast matters where char is signed: std::tolower is undefined for negative values other
    // than EOF.
    auto folded = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    auto less = [&](char x, char y) { return folded(x) < folded(y); };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), less)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), less)) return false;
    return a < b;
}

}  // namespace

std::vector<std::string> SplitPatterns(const std::string& filter)
{
    std::vector<std::string> patterns;
    size_t start = 0;
    // For "*.TXT; *.DAT" (12 characters) start goes 0, 6, 13. The last piece has no semicolon, so
    // end becomes the size and start passes it, which ends the loop.
    while (start <= filter.size()) {
        size_t end = filter.find(';', start);
        if (end == std::string::npos) end = filter.size();
        std::string pattern = Trimmed(filter.substr(start, end - start));
        if (!pattern.empty()) patterns.push_back(pattern);
        start = end + 1;
    }
    return patterns;
}

bool HasWildcards(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// Greedy matching that goes back only to the last star: linear in practice, and never
// worse than the product of the two lengths.
bool MatchesPattern(const std::string& name, const std::string& pattern)
{
    // Taken as an ordinary pattern, "*.*" would demand a dot and leave out a name such as
    // "Makefile".
    if (pattern == "*.*") return true;
    size_t n = 0, p = 0;
    size_t starAt = std::string::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Folded(pattern[p]) == Folded(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt != std::string::npos) {
            // The last star takes one more character and the rest is tried again. "a.b.c" against
            // "*.c" first pairs the dot at 1, fails on 'b', and then succeeds from the dot at 3.
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Stars left over match nothing; any other pattern character left means that the name was too
    // short.
    return p == pattern.size();
}

bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns)
{
    // With no patterns no file matches, so a listing then holds only folders.
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return MatchesPattern(name, pattern); });
}

FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns)
{
    FolderListing listing;
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // An error while reading on ends the loop, and the entries gathered until then are kept.
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        // Kept apart from the loop's error, so that one entry without a readable status is skipped
        // and the listing goes on.
        std::error_code statusError;
        const fs::file_status status = it->status(statusError);
        if (statusError) continue;
        // The status follows links, so a link to a folder is listed as a folder. Patterns do not
        // apply to folders.
        if (fs::is_directory(status)) listing.folders.push_back(name);
        else if (fs::is_regular_file(status) && MatchesAnyPattern(name, patterns)) listing.files.push_back(name);
    }
    std::sort(listing.files.begin(), listing.files.end(), LessIgnoringCase);
    std::sort(listing.folders.begin(), listing.folders.end(), LessIgnoringCase);
    return listing;
}

std::string ResolvePath(const std::string& folder, const std::string& typed)
{
    // "/home/a" with "../b//c.txt" becomes "/home/a/../b//c.txt" and ends as "/home/b/c.txt".
    const std::string whole = (!typed.empty() && typed[0] == '/') ? typed : folder + "/" + typed;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        size_t end = whole.find('/', start);
        if (end == std::string::npos) end = whole.size();
        const std::string part = whole.substr(start, end - start);
        if (part == "..") {
            // At the root there is nothing to drop, so "/.." stays "/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    if (parts.empty()) return "/";
    std::string path;
    for (const std::string& part : parts) path += "/" + part;
    return path;
}

std::string ParentFolder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // For "/etc" the part before the slash is empty, hence the separate answer for the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

size_t FileNameOffset(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    // Callers read 0 as "no folder in front"; an absolute path gives at least 1.
    return slash == std::string::npos ? 0 : slash + 1;
}

PathKind KindOfPath(const std::string& path)
{
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return PathKind::Missing;
    if (fs::is_directory(status)) return PathKind::Folder;
    if (fs::is_regular_file(status)) return PathKind::File;
    return PathKind::Other;
}

std::string CurrentFolder()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error || current.empty() ? std::string("/") : ResolvePath("/", current.string());
}

}  // namespace platform::commdlg
