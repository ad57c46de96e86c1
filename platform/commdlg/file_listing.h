// What the open-file dialog knows of folders: the filter's patterns, what a folder holds,
// and how a typed name becomes a path. Paths here are absolute and use '/'.
#pragma once

#include <string>
#include <vector>

namespace platform::commdlg {

// "*.TXT;*.DAT" as its patterns; blanks around each are dropped, empty ones skipped.
std::vector<std::string> SplitPatterns(const std::string& filter);

bool HasWildcards(const std::string& text);

// * and ? in any letter case; "*.*" is every name, as on the platform.
bool MatchesPattern(const std::string& name, const std::string& pattern);
bool MatchesAnyPattern(const std::string& name, const std::vector<std::string>& patterns);

struct FolderListing {
    std::vector<std::string> files;     // regular files that match, sorted without regard to case
    std::vector<std::string> folders;   // subfolders, sorted the same way
};

// Names that begin with a dot are hidden and left out; a folder that cannot be read
// gives empty lists.
FolderListing ListFolder(const std::string& folder, const std::vector<std::string>& patterns);

// The typed name taken from folder when it is relative, with "." and ".." resolved and
// repeated separators folded, without looking at the disk.
std::string ResolvePath(const std::string& folder, const std::string& typed);

// The folder that holds path ("/" for "/" itself).
std::string ParentFolder(const std::string& path);

// Where the name starts: the character after the last separator.
size_t FileNameOffset(const std::string& path);

enum class PathKind { Missing, File, Folder, Other };
PathKind KindOfPath(const std::string& path);   // File is a regular file; links are followed

// The process's current folder, or "/" when it cannot be found.
std::string CurrentFolder();

}  // namespace platform::commdlg
