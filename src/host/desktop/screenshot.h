// A screenshot: the screen as the machine composes it now, written as a
// PNG file. The one writer for the headless host's `screenshot` and the
// window's F12.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// To `file`, opened by the caller as its outputs are (output_file.h), and
// closed by it. False with `error` set when it cannot be written.
bool screenshot_write(std::FILE* file, std::string* error);

}  // namespace host
