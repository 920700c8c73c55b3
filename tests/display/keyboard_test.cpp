/*
 * Types key codes into the machine and checks what the keyboard calls hand back, both with the
 * function keys captured and with them sending their default sequences. After each input the tests
 * wait for a retrace before reading.
 */
#include "display/keyboard.h"
#include "kit_fixture.h"
#include "machine/input.h"

namespace kit_test {
namespace {

class Keyboard : public KitTest {
protected:
    // Capture must not last into the next test, which may expect the default sequences.
    void TearDown() override {
        function_keys_release();
        KitTest::TearDown();
    }
    static void type(std::initializer_list<std::uint16_t> codes) {
        for (auto code : codes) machine::key_type(code);
        machine::wait_retrace();
    }
    // The loop asks key_pressed first, because key_read returns 0 when nothing is waiting.
    static std::vector<int> read_all() {
        std::vector<int> keys;
        while (key_pressed()) keys.push_back(key_read());
        return keys;
    }
};

TEST_F(Keyboard, EscapeReadsAs27AndNothingWaitingAs0) {
    EXPECT_EQ(key_pressed(), 0);
    EXPECT_EQ(key_read(), 0);
    type({machine::kKeyEsc, 'a'});
    EXPECT_EQ(read_all(), (std::vector<int>{27, 'a'}));
}

TEST_F(Keyboard, CapturedFunctionAndCursorKeysNeverReadAsEscape) {
    function_keys_capture();
    type({machine::kKeyF1, machine::kKeyF10, machine::kKeyUp, machine::kKeyInsert, machine::kKeyRollDown});
    const std::vector<int> keys = read_all();
    // Captured keys read as single values from 0x100 up, so none can be mistaken for the 27 of
    // Escape.
    EXPECT_EQ(keys, (std::vector<int>{0x100, 0x109, 0x110, 0x114, 0x119}));
}

TEST_F(Keyboard, ReleasedFunctionKeysSendTheirDefaultSequences) {
    type({machine::kKeyF1, machine::kKeyUp, machine::kKeyF10});
    // Three keys give five reads: F1 and F10 send 27 and a letter, the up key just 0x0B.
    EXPECT_EQ(read_all(), (std::vector<int>{27, 'S', 0x0B, 27, 'Z'}));
}

TEST_F(Keyboard, FlushEmptiesTheBufferAndAHalfReadSequence) {
    type({machine::kKeyF1 + 1, 'x', 'y'});
    // Only the first half of the sequence is taken; the flush must drop its second half along with
    // x and y.
    EXPECT_EQ(key_read(), 27);
    key_flush();
    EXPECT_EQ(key_pressed(), 0);
    EXPECT_EQ(key_read(), 0);
}

TEST_F(Keyboard, ShiftIsGroup14Bit0OfTheKeyStateMap) {
    EXPECT_EQ(key_state_read(14) & 1, 0);
    machine::shift_set(true);
    machine::wait_retrace();
    EXPECT_EQ(key_state_read(14) & 1, 1);
    // Groups on either side of 0 to 15 read as 0, even while shift is held.
    EXPECT_EQ(key_state_read(-1), 0);
    EXPECT_EQ(key_state_read(16), 0);
    machine::shift_set(false);
    machine::wait_retrace();
    EXPECT_EQ(key_state_read(14) & 1, 0);
}

}  // namespace
}  // namespace kit_test
