#include "display/keyboard.h"

#include <deque>
#include <string_view>

#include "display/kit_parts.h"
#include "machine/input.h"

namespace {

display::KeyboardParts& keys() { return display::kit_parts.keyboard; }

// What a function, cursor or editing key sends while its definition is the
// DOS default: F1..F10 are ESC-introduced sequences, the cursor keys single
// control codes. Keys without a default definition read as their own code.
std::string_view default_sequence(std::uint16_t code) {
    static constexpr std::string_view kFunction[10] = {
        "\x1bS",
        "\x1bT",
        "\x1bU",
        "\x1bV",
        "\x1bW",
        "\x1b"
        "E",
        "\x1bJ",
        "\x1bP",
        "\x1bQ",
        "\x1bZ",
    };
    if (code >= machine::kKeyF1 && code <= machine::kKeyF10) return kFunction[code - machine::kKeyF1];
    switch (code) {
    case machine::kKeyUp: return "\x0b";
    case machine::kKeyDown: return "\x0a";
    case machine::kKeyLeft: return "\x08";
    case machine::kKeyRight: return "\x0c";
    case machine::kKeyInsert: return "\x1bP";
    case machine::kKeyDelete: return "\x7f";
    case machine::kKeyHome: return "\x1e";
    case machine::kKeyHelp: return "\x1b?";
    default: return {};
    }
}

}  // namespace

void function_keys_capture() { keys().captured = true; }

void function_keys_release() { keys().captured = false; }

int key_pressed() { return (!keys().pending.empty() || machine::key_buffer_waiting()) ? 1 : 0; }

int key_read() {
    if (!keys().pending.empty()) {
        const int next = keys().pending.front();
        keys().pending.pop_front();
        return next;
    }
    if (!machine::key_buffer_waiting()) return 0;
    const std::uint16_t code = machine::key_buffer_take();
    if (code < 0x100 || keys().captured) return code;
    const std::string_view sequence = default_sequence(code);
    if (sequence.empty()) return code;  // no default definition: its own code
    for (std::size_t i = 1; i < sequence.size(); ++i)
        keys().pending.push_back(static_cast<unsigned char>(sequence[i]));
    return static_cast<unsigned char>(sequence[0]);
}

void key_flush() {
    keys().pending.clear();
    machine::key_flush();
}

std::uint8_t key_state_read(int group) {
    if (group < 0 || group >= machine::kKeyStateGroups) return 0;
    return machine::key_state_group(group);
}
