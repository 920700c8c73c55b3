// The program's own path without ".EXE"/".exe": every data file is looked
// for beside the program under this name plus its extension.
#pragma once

#include <string>

// Cuts a trailing ".EXE" or ".exe" (exactly so) off `path`.
std::string base_name_of(const std::string& path);
// The executable's own path (argv[0] may be a bare name found on PATH), or
// `argv0` when the system cannot tell it.
std::string program_path(const char* argv0);
// The base name of the executable's own path, or of `argv0` when the
// system cannot tell it.
std::string base_name_form(const char* argv0);
// The base name without its folder: what the data and record files are
// named after wherever they are kept.
std::string base_name_stem(const std::string& base_name);
