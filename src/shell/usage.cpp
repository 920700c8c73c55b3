#include "shell/usage.h"

#include <string>

#include "display/console.h"
#include "shell/messages.h"

namespace {

// Every line is padded to 57 columns; a Shift-JIS double-byte character
// takes two bytes and two columns, so bytes count as columns.
constexpr std::size_t kLineColumns = 57;

void usage_line(const char* text) {
    std::string line(text);
    if (line.size() < kLineColumns) line.append(kLineColumns - line.size(), ' ');
    line += "\r\n";
    console_write(line.c_str());
}

}  // namespace

void usage_show() {
    usage_line(message::kUsageTitle);
    usage_line(message::kUsageSeries);
    usage_line(message::kUsageCredits);
    usage_line("");
    usage_line(message::kUsageSyntax);
    usage_line(message::kUsageDefault);
    usage_line(message::kUsageOption);
    usage_line("");
    usage_line(message::kUsageControls);
    usage_line(message::kUsageEscape);
}
