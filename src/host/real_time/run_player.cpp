/*
 * Steps through the script once per retrace: lines are taken until one has to wait, then the input
 * gathered so far is delivered. A line that is not finished keeps `pc_`, so the next call takes it
 * up again.
 */
#include "host/real_time/run_player.h"

#include "host/common/run_file.h"
#include "host/common/text_dump.h"

namespace host {

bool RunPlayer::before_retrace() {
    ++retrace_;
    while (!over_ && pc_ < script_.lines.size()) {
        const ScriptLine& line = script_.lines[pc_];
        switch (line.command) {
        case Command::kWait:
        case Command::kWaitText:
            if (!waiting_) {
                waiting_ = true;
                resume_at_ = retrace_ +
                             (line.command == Command::kWait ? std::uint64_t(line.number) : kRunWaitTextRetraces);
            }
            if (line.command == Command::kWaitText && text_screen_contains(line.text)) {
                waiting_ = false;
                break;
            }
            // A wait of 3 met at retrace 10 returns at 10, 11 and 12; at 13 it falls through, and
            // the following lines play in that same retrace.
            if (retrace_ < resume_at_) return delivered();
            waiting_ = false;
            // A text that never came: the run does not fit this game.
            if (line.command == Command::kWaitText) over_ = true;
            break;
        case Command::kMove:
        case Command::kPath:
        case Command::kPress:
        case Command::kRelease:
        case Command::kKey:
        case Command::kShift:
            if (!script_line_input(line, path_at_, input_)) return delivered();
            break;
        case Command::kQuit: quit_ = true; break;
        default: break;  // what writes files is not in a run
        }
        ++pc_;
    }
    // Input from the last lines is still delivered, though the answer is false.
    over_ = true;
    delivered();
    return false;
}

bool RunPlayer::delivered() {
    input_.deliver(retrace_, quit_, nullptr);
    return !quit_;
}

}  // namespace host
