// The program's own path without ".EXE"/".exe": every data file is looked
// for beside the program under this name plus its extension.
#pragma once

#include <string>

extern std::string base_name;

// Cuts a trailing ".EXE" or ".exe" (exactly so) off `path`.
std::string base_name_of(const std::string& path);
// Forms the base name from the executable's own path, or from `argv0` when
// the system cannot tell it.
void base_name_form(const char* argv0);
