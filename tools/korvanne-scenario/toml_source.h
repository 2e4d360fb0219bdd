// Reading the compiler's TOML texts: bounded in size, and refusing keys
// nested deeper than any source needs before the parser sees them.  The
// compiler and the rebuilding of dumped images both read through these
// (toml_source.cpp, which also holds the diagnostics, the places and the
// Latin-1 text of scenario.h that both report with).
#pragma once

#include <toml++/toml.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tools/korvanne-scenario/scenario.h"

namespace korvanne::scenario {

// The text of a source file (a regular file of at most kMaxSourceBytes),
// shown in messages under its name.
bool ReadSourceText(const std::filesystem::path& path, const std::string& shownName,
                    std::string& text, Diagnostics& diag);
// Parses a source's text; false with the error's place when it cannot.
bool ParseToml(std::string_view text, const std::string& shownName, toml::table& root,
               Diagnostics& diag);

}  // namespace korvanne::scenario
