/*
 * Sends Shift-JIS text with escape sequences through the console and checks each form it can take:
 * cells and cursor on the text screen, UTF-8 on a standard stream, and ANSI sequences for a
 * terminal. Tests that look at written cells call graphics_start() first; without it the text goes
 * to standard output and the screen is left alone. Cursor, attribute and key row carry over from
 * one write to the next within a test, so the order of the writes matters. Stream output is caught
 * by swapping the file descriptor for a file or a pseudo-terminal and putting it back afterwards.
 */
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

#include "display/console.h"
#include "display/console_state.h"
#include "kit_fixture.h"

namespace kit_test {
namespace {

class Console : public KitTest {
protected:
    // What console_write sends to file descriptor `fd` (1 or 2).
    std::string captured(int fd, const char* text) {
        const std::string file = path("captured.txt");
        // Flushing here keeps text that was already buffered out of the capture file. The second
        // flush, before the descriptor is put back, makes sure the new text does reach it.
        std::fflush(nullptr);
        // The duplicate keeps the original stream open while `fd` points at the file.
        const int saved = dup(fd);
        // O_TRUNC is needed because one test may capture several times into the same file.
        const int out = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, fd);
        close(out);
        console_write(text);
        std::fflush(nullptr);
        dup2(saved, fd);
        close(saved);
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The ASCII characters of one text row, blanks for other cells.
    static std::string row_text(int row, int from = 0, int count = 80) {
        std::string s;
        for (int c = from; c < from + count; ++c) {
            // Only 0x20 to 0x7E pass. A cell never written (0) and a written blank (0x20)
            // therefore look the same here; tests that care use char_at.
            const std::uint16_t w = char_at(c, row);
            s.push_back(w >= 0x20 && w < 0x7F ? char(w) : ' ');
        }
        return s;
    }
};

// C takes the default 0xE1, sequence 21 turns D yellow, and the empty sequence brings E back to
// 0xE1. Three characters after the line end leave the cursor at column 3 of row 1.
TEST_F(Console, OnTheTextScreenWhileGraphicsAreOn) {
    graphics_start();
    captured(2, "AB\r\nC\x1b[21mD\x1b[mE");
    EXPECT_EQ(row_text(0, 0, 3), "AB ");
    EXPECT_EQ(row_text(1, 0, 4), "CDE ");
    EXPECT_EQ(attr_at(0, 1), 0xE1);
    EXPECT_EQ(attr_at(1, 1), 0xC1);  // yellow
    EXPECT_EQ(attr_at(2, 1), 0xE1);
    EXPECT_EQ(console::state().column, 3);
    EXPECT_EQ(console::state().row, 1);
}

TEST_F(Console, AttributeSequences) {
    graphics_start();
    struct Case {
        const char* sequence;
        std::uint8_t attribute;
    };
    // The colour is in the top three bits and the rest are flags: 7 adds 0x04 (0xE1 to 0xE5), 4
    // adds 0x08 (0x81 to 0x89), and 16 clears the lowest bit (0xE0). Codes such as 17 and 31 give
    // the same colour, 0x41.
    const std::vector<Case> cases = {
        {"\x1b[17m", 0x41}, {"\x1b[18m", 0x21}, {"\x1b[19m", 0x61}, {"\x1b[20m", 0x81}, {"\x1b[21m", 0xC1},
        {"\x1b[22m", 0xA1}, {"\x1b[23m", 0xE1}, {"\x1b[16m", 0xE0}, {"\x1b[31m", 0x41}, {"\x1b[32;4m", 0x89},
        {"\x1b[7m", 0xE5},  {"\x1b[0m", 0xE1},  {"\x1b[44m", 0x25},
    };
    for (const Case& c : cases) {
        // Skipping the first byte keeps the raw escape character out of failure messages.
        SCOPED_TRACE(c.sequence + 1);
        // Without this reset, flags set by one case would stay on for the next.
        console_write("\x1b[m");
        console_write(c.sequence);
        console_write("x");
        // Every case writes one more "x" on row 0, so the cell to look at is the one just left of
        // the cursor.
        EXPECT_EQ(attr_at(console::state().column - 1, 0), c.attribute);
    }
}

TEST_F(Console, ClearScreenHomesTheCursor) {
    graphics_start();
    glyph_put_string(10, 10, "GO", 0xC1);
    console_write("abc\r\n\r\n");
    // The cursor stands on row 2 by now, and "GO" was put down without the console. Clearing must
    // blank those cells too, reset their attribute to 0xE1, and send the next character to the top
    // left.
    console_clear();
    EXPECT_EQ(char_at(10, 10), 0x20);
    EXPECT_EQ(attr_at(10, 10), 0xE1);
    EXPECT_EQ(char_at(0, 0), 0x20);
    console_write("z");
    EXPECT_EQ(char_at(0, 0), 'z');
}

TEST_F(Console, ShiftJisBecomesDoubleWidthCells) {
    graphics_start();
    // "あ" is JIS 0x2422, "ア" 0x2522, "÷" 0x2160.
    console_write("\x82\xA0\x83\x41\x81\x80");
    // The cell swaps the JIS bytes and takes 0x20 off the first: 0x2422 gives 0x24 - 0x20 = 0x04
    // below and 0x22 above, so 0x2204. The right half is the same word with 0x8000 added, 0xA204.
    // In the same way 0x2160 becomes 0x6001 and 0xE001.
    EXPECT_EQ(char_at(0, 0), 0x2204);
    EXPECT_EQ(char_at(1, 0), 0xA204);
    EXPECT_EQ(char_at(2, 0), 0x2205);
    EXPECT_EQ(char_at(3, 0), 0xA205);
    EXPECT_EQ(char_at(4, 0), 0x6001);
    EXPECT_EQ(char_at(5, 0), 0xE001);
    EXPECT_EQ(console::state().column, 6);
}

TEST_F(Console, DoubleWidthCharacterAtTheLastColumnMovesToTheNextLine) {
    graphics_start();
    // Positions in the sequence count from 1, so 80 is column 79. Both halves must stay on one
    // row, so the last cell is left untouched at 0 and the pair starts the next row.
    console_write("\x1b[1;80H\x82\xA0");
    EXPECT_EQ(char_at(79, 0), 0);
    EXPECT_EQ(char_at(0, 1), 0x2204);
    EXPECT_EQ(char_at(1, 1), 0xA204);
}

TEST_F(Console, KeyRowDecidesWhereTheScreenScrolls) {
    graphics_start();
    console_write("\x1b[>1h");  // row hidden: 25 lines
    console_write("top\x1b[25;1Hbottom\r\n");
    EXPECT_EQ(row_text(23, 0, 6), "bottom");
    EXPECT_EQ(row_text(0, 0, 3), "   ");
    console_write("\x1b[2J\x1b[>1l");  // row shown: 24 lines above it
    // With the key row shown, row 23 is the last that scrolls. "last" moves up to row 22 while the
    // key labels on row 24 stay put.
    console_write("\x1b[24;1Hlast\r\n");
    EXPECT_EQ(row_text(22, 0, 4), "last");
    EXPECT_EQ(row_text(24, 4, 3), " F1");
}

TEST_F(Console, CursorAndKeyRowSwitches) {
    graphics_start();
    // For both switches `h` hides and `l` shows.
    console_write("\x1b[>5h\x1b[>1h");
    EXPECT_FALSE(console::state().cursor_shown);
    EXPECT_FALSE(console::state().key_row_shown);
    console_write("\x1b[>5l\x1b[>1l");
    EXPECT_TRUE(console::state().cursor_shown);
    EXPECT_TRUE(console::state().key_row_shown);
}

TEST_F(Console, StandardErrorGetsTheTextWithoutSequencesWhileGraphicsAreOn) {
    graphics_start();
    // The colour sequences vanish, Shift-JIS becomes UTF-8, and CR LF becomes a single LF.
    EXPECT_EQ(
        captured(2, "\x1b[21m"
                    "file.BGM\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x1b[m\r\n"),
        "file."
        "BGM\xE3\x81\x8C\xE8\xA6\x8B\xE3\x81\xA4\xE3\x81\x8B\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93\n");
    EXPECT_EQ(captured(1, "quiet"), "");
}

TEST_F(Console, ForATerminalUtf8AndAnsiSequences) {
    struct Case {
        const char* name;
        const char* pc98;
        const char* terminal;
    };
    // Codes without an ANSI form are dropped one by one: "2;4" keeps the 4, while a lone 2 leaves
    // no sequence at all, since an empty one would reset the attributes. Clearing the screen gains
    // a cursor-home sequence because ANSI's own clear does not move the cursor. A lead byte with
    // no partner becomes U+FFFD, and an unfinished sequence yields nothing.
    const std::vector<Case> cases = {
        {"closing line colours", "\x1b[21mcredits\x1b[m\r\n", "\x1b[33mcredits\x1b[0m\r\n"},
        {"the eight colours", "\x1b[16m\x1b[17m\x1b[18m\x1b[19m\x1b[20m\x1b[22m\x1b[23m",
         "\x1b[8m\x1b[31m\x1b[34m\x1b[35m\x1b[32m\x1b[36m\x1b[37m"},
        {"vertical line has no ANSI form", "\x1b[2;4mu", "\x1b[4mu"},
        {"attribute alone dropped", "\x1b[2mv", "v"},
        {"function-key row dropped", "\x1b[>1h\x1b[>1lw", "w"},
        {"cursor hide and show", "\x1b[>5h\x1b[>5l", "\x1b[?25l\x1b[?25h"},
        {"clear screen", "\x1b[2J", "\x1b[2J\x1b[H"},
        {"cursor position", "\x1b[3;7H", "\x1b[3;7H"},
        {"Shift-JIS", "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93 : \x8A\xF9\x92\xE8\x92\x6C",
         "\xE3\x82\xAA\xE3\x83\x97\xE3\x82\xB7\xE3\x83\xA7\xE3\x83\xB3 : \xE6\x97\xA2\xE5\xAE\x9A\xE5\x80\xA4"},
        {"brackets", "\x81\x75Quindel\x81\x76", "\xE3\x80\x8CQuindel\xE3\x80\x8D"},
        {"lone lead byte", "a\x82", "a\xEF\xBF\xBD"},
        {"sequence cut off", "b\x1b[2", "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(console::terminal_text(c.pc98, true), c.terminal);
    }
}

// Standard output that is a terminal gets the colours; a file or a pipe
// gets plain UTF-8 with LF line ends.
TEST_F(Console, StandardOutputIsAnsiOnATerminalAndPlainInAFile) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios raw{};
    tcgetattr(slave, &raw);
    // Raw mode turns off the terminal's output processing, which could otherwise add a second CR
    // before the LF and spoil the comparison.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    // Pending test output must go to the real stream before the terminal takes its place.
    std::fflush(stdout);
    const int saved = dup(1);
    dup2(slave, 1);
    console_write("\x1b[21mcredits\x1b[m\r\n");
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    // With the last slave descriptor closed, the read below fails instead of blocking if nothing
    // was written; text already written can still be read.
    close(slave);
    char buffer[256];
    const ssize_t n = read(master, buffer, sizeof buffer);
    close(master);
    // A failed read returns -1, which must not be turned into a length.
    EXPECT_EQ(std::string(buffer, n > 0 ? std::size_t(n) : 0), "\x1b[33mcredits\x1b[0m\r\n");

    struct Case {
        const char* pc98;
        const char* plain;
    };
    const Case cases[] = {
        {"\x1b[21mcredits\x1b[m\r\n", "credits\n"},
        {"\x1b[>5h\x1b[2J\x1b[3;7Hx\r\ny", "x\ny"},
        {"\x81\x75Quindel\x81\x76\r\n", "\xE3\x80\x8CQuindel\xE3\x80\x8D\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(captured(1, c.pc98), c.plain) << c.plain;
    EXPECT_EQ(char_at(0, 0), 0);  // the text screen is left alone
}

TEST_F(Console, TextScreenSaveAndRestore) {
    graphics_start();
    console_write("before\r\nmore");
    EXPECT_EQ(text_screen_save(1), 1);
    // The cursor ends on row 0 at column 6 with the key row hidden, so the position and key row
    // checked below can only come from the saved copy.
    console_write("\x1b[>5h\x1b[>1h\x1b[2Jduring");
    text_screen_restore();
    EXPECT_EQ(row_text(0, 0, 6), "before");
    EXPECT_EQ(row_text(1, 0, 4), "more");
    EXPECT_EQ(console::state().row, 1);
    EXPECT_EQ(console::state().column, 4);
    EXPECT_TRUE(console::state().key_row_shown);
    console_write("\x1b[2J");
    text_screen_restore();  // nothing saved any more: nothing comes back
    EXPECT_EQ(row_text(0, 0, 6), "      ");
}

}  // namespace
}  // namespace kit_test
