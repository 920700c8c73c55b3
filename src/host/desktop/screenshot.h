// A screenshot: the screen as the machine composes it now, written as a
// PNG file. The one writer for the headless host's `screenshot` and the
// window's F12.
#pragma once

#include <string>

namespace host {

// False with `error` set when `path` cannot be written.
bool screenshot_write(const std::string& path, std::string* error);

}  // namespace host
