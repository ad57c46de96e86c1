// The "Windows directory": the per-user data directory that holds control.ini, the
// bundled cookie file and the help file.
#pragma once

#include <string>
#include <vector>

namespace platform {

// QUORAVEL_WINDIR, else $XDG_CONFIG_HOME/quoravel, else ~/.config/quoravel; no trailing
// '/' unless it is the root. Created (mode 0700) and seeded with the bundled files on
// first use of each directory.
std::string WindowsDirectoryPath();

// Where the bundled files are looked for, in order: the program's directory, then
// ../share/quoravel and ../../share/quoravel beside it.
std::vector<std::string> BundledFileDirectories();

// Copies each bundled file that directory lacks from the first source directory that has
// it. Never replaces a file that is there; a file no source has is skipped.
void SeedBundledFiles(const std::string& directory, const std::vector<std::string>& sources);

}  // namespace platform
