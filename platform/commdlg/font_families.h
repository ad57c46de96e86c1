// The families the font dialog offers: the scalable fonts that fontconfig knows.
#pragma once

#include <string>
#include <vector>

namespace platform::commdlg {

// Each family once, by its first name, sorted without regard to letter case.
std::vector<std::string> InstalledFontFamilies();

}  // namespace platform::commdlg
