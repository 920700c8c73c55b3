// Scenarios of the results step: the record test, the best laps, their
// messages, songs and yellow values, and the records of the record file.
#include <gtest/gtest.h>

#include <functional>

#include "scenario.h"

namespace scenario {
namespace {

using Table = std::uint16_t[12];

// Where each record table entry stands on the screen (RL[0] has no place).
struct Place {
    int entry, row, column;
};
constexpr Place kPlaces[] = {
    {0, 18, 18}, {1, 18, 35}, {2, 18, 52}, {3, 18, 69},  {5, 19, 27},  {6, 19, 44},
    {7, 19, 61}, {8, 20, 18}, {9, 21, 27}, {10, 21, 44}, {11, 21, 61},
};

// The table an attempt makes when it becomes the record and every best lap.
void table_of(const Attempt& a, Table& t) {
    for (int i = 0; i < 4; ++i) {
        t[i] = a.split(i);
        t[4 + i] = a.lap(i);
        t[8 + i] = a.lap(i);
    }
}

struct Case {
    const char* name;
    // The stored table, made from the attempt's own values.
    std::function<void(const Attempt&, Table&)> stored;
    const char* message;
    int song;
    std::vector<int> yellow;  // entries shown in yellow
    std::vector<int> taken;   // entries that take the attempt's value
};

const Case kCases[] = {
    {"no-improvement",
     [](const Attempt& a, Table& t) {
         table_of(a, t);
         for (int i = 0; i < 12; ++i) t[i] = std::uint16_t(t[i] - 1);
     },
     "CAN NOT UPDATE THE RECORD",
     5,
     {},
     {}},
    // One tick faster than the record, but every lap slower than its best.
    {"record-only",
     [](const Attempt& a, Table& t) {
         table_of(a, t);
         for (int i = 0; i < 8; ++i) t[i] = std::uint16_t(t[i] + 1);
         for (int i = 8; i < 12; ++i) t[i] = std::uint16_t(t[i] - 1);
     },
     "YOU UPDATE THE RECORD!",
     6,
     {0, 1, 2, 3, 5, 6, 7},
     {0, 1, 2, 3, 4, 5, 6, 7}},
    // Slower than the record; lap 2 beats its best, lap 3 only ties its best.
    {"best-lap-only",
     [](const Attempt& a, Table& t) {
         table_of(a, t);
         for (int i = 0; i < 12; ++i) t[i] = std::uint16_t(t[i] - 1);
         t[9] = std::uint16_t(a.lap(1) + 1);
         t[10] = a.lap(2);
     },
     "YOU UPDATE THE LAPTIME!",
     7,
     {9},
     {9}},
    // The same total as the record is no record; lap 1 beats its best.
    {"tie",
     [](const Attempt& a, Table& t) {
         table_of(a, t);
         for (int i = 0; i < 3; ++i) t[i] = std::uint16_t(t[i] + 7);
         for (int i = 8; i < 12; ++i) t[i] = std::uint16_t(t[i] - 1);
         t[8] = std::uint16_t(a.lap(0) + 1);
     },
     "YOU UPDATE THE LAPTIME!",
     7,
     {8},
     {8}},
};

void PrintTo(const Case& s, std::ostream* os) { *os << s.name; }

class Results : public testing::TestWithParam<Case> {};

TEST_P(Results, MessageSongYellowValuesAndRecordFile) {
    const Case& c = GetParam();
    Folder folder(c.name);
    const Attempt planned = script_plan("results").at(0);
    Table stored, mine, expected;
    c.stored(planned, stored);
    table_of(planned, mine);
    std::copy(stored, stored + 12, expected);
    for (int e : c.taken) expected[e] = mine[e];
    folder.records_store(stored);

    const Outcome run = folder.play("results");
    ASSERT_EQ(run.status, 0) << run.err;
    const Screen text(folder.read("results.txt"));
    const Screen colours(folder.read("results.attrs"));
    EXPECT_EQ(text.glyphs(13, 2, int(std::string(c.message).size())), c.message);
    for (const Place& p : kPlaces) {
        SCOPED_TRACE(p.entry);
        const bool yellow = std::find(c.yellow.begin(), c.yellow.end(), p.entry) != c.yellow.end();
        EXPECT_EQ(text.time(p.row, p.column), tick_time(expected[p.entry]));
        EXPECT_EQ(colours.glyphs(p.row, p.column, 5), yellow ? "yyyyy" : "ggggg");
    }
    // The sums of the best laps, as they stand after the update.
    const unsigned to10 = expected[8] + expected[9];
    EXPECT_EQ(text.glyphs(20, 35, 5), tick_time(to10));
    EXPECT_EQ(text.glyphs(20, 69, 5), tick_time(to10 + expected[10] + expected[11]));

    const Screen after(folder.read("after.attrs"));
    for (const Place& p : kPlaces) EXPECT_EQ(after.glyphs(p.row, p.column, 5), "ggggg") << p.entry;

    EXPECT_EQ(songs_heard(folder.read("beeper.log")), (std::vector<int>{2, 2, 2, 3, c.song}));
    EXPECT_EQ(folder.read("quindel.SCR"), record_file_text(expected));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Results, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(Records, StoredRecordsStandOnThePlayScreen) {
    Folder folder("show-records");
    const Table stored = {301, 612, 930, 1234, 301, 311, 318, 304, 290, 305, 311, 300};
    folder.records_store(stored);
    const Outcome run = folder.play("show_records");
    ASSERT_EQ(run.status, 0) << run.err;
    const Screen text(folder.read("ready.txt"));
    const Screen colours(folder.read("ready.attrs"));
    for (const Place& p : kPlaces) {
        EXPECT_EQ(text.time(p.row, p.column), tick_time(stored[p.entry])) << p.entry;
        EXPECT_EQ(colours.glyphs(p.row, p.column, 5), "ggggg") << p.entry;
    }
    EXPECT_EQ(text.glyphs(20, 33, 7), "(10:62)");
    EXPECT_EQ(text.glyphs(20, 50, 7), "(16:17)");
    EXPECT_EQ(text.glyphs(20, 67, 6), "(21:53");
    // Nothing improved, but the records are written back unchanged.
    EXPECT_EQ(folder.read("quindel.SCR"), record_file_text(stored));
}

TEST(Records, ARecordOfOneRunStandsOnTheNextRunsPlayScreen) {
    Folder folder("next-run");
    const Outcome first = folder.play("full_attempt");
    ASSERT_EQ(first.status, 0) << first.err;
    const Outcome second = folder.play("show_records");
    ASSERT_EQ(second.status, 0) << second.err;
    const Attempt& a = first.attempts.at(0);
    const Screen text(folder.read("ready.txt"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text.time(18, 18 + 17 * i), tick_time(a.split(i)));
    EXPECT_EQ(text.time(20, 18), tick_time(a.lap(0)));
}

}  // namespace
}  // namespace scenario
