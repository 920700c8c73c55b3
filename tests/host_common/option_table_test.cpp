// The option table as the one list: the command line, --help, the manual
// and the README's short list all agree with it.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "host/common/option_table.h"
#include "support/folders.h"

namespace {

// Holds the option names of host::option_table() against the README, the help text, the built
// manual page and the parser. The README test goes from document to table, so an option named
// there must have a row. The help and manual test goes the other way, from each row to the text it
// must have produced. The parsing test hands argument vectors to options_parse and compares both
// the result and the exact error text, then checks what is left over for the game.
std::set<std::string> table_names() {
    std::set<std::string> names;
    for (const host::OptionRow& row : host::option_table()) names.insert(row.name);
    return names;
}

TEST(OptionTable, ReadmeNamesOnlyOptionsThatExist) {
    const std::string readme = test_support::read_file(QUINDEL_SOURCE_DIR "/README.md");
    const auto start = readme.find("\n## Options");
    ASSERT_NE(start, std::string::npos) << "README.md has no Options section";
    // Searching from start + 1 skips the section's own heading. With no later heading, end is
    // npos, and substr cuts the oversized count at the end of the text.
    const auto end = readme.find("\n## ", start + 1);
    const std::string section = readme.substr(start, end - start);
    const auto names = table_names();
    // A match ends at the first character that is neither a lower-case letter nor a hyphen, so
    // "--volume=40" yields "--volume".
    const std::regex option("--[a-z][a-z-]*");
    int listed = 0;
    for (std::sregex_iterator it(section.begin(), section.end(), option), last; it != last; ++it, ++listed)
        EXPECT_TRUE(names.count(it->str())) << it->str() << " is in README.md but not an option";
    // Without this, a section that matched nothing would pass the loop unnoticed. Repeated names
    // count again.
    EXPECT_GT(listed, 3);
    EXPECT_NE(section.find("man 6 quindel"), std::string::npos);
}

TEST(OptionTable, HelpAndManualListEveryRow) {
    const std::string help = host::options_help();
    const std::string manual = test_support::read_file(QUINDEL_BUILD_DIR "/quindel.6");
    // A placeholder still present would mean the option list was never filled in.
    EXPECT_EQ(manual.find("@OPTIONS@"), std::string::npos);
    // Bold on, hyphens escaped, bold off: "--wav" becomes "\fB\-\-wav\fR".
    const auto roff = [](const char* name) {
        std::string text = "\\fB";
        for (const char* c = name; *c; ++c) text += *c == '-' ? std::string("\\-") : std::string(1, *c);
        return text + "\\fR";
    };
    for (const host::OptionRow& row : host::option_table()) {
        // A short form first: "-h, --help".
        const std::string alias = row.alias ? std::string(row.alias) + ", " : "";
        // The newline and two spaces tie the match to the start of a help line, so a mention
        // within another row's text does not count.
        EXPECT_NE(help.find("\n  " + alias + row.name), std::string::npos) << row.name;
        const std::string roff_alias = row.alias ? roff(row.alias) + ", " : "";
        EXPECT_NE(manual.find(".TP\n" + roff_alias + roff(row.name)), std::string::npos) << row.name;
        EXPECT_TRUE(row.help && *row.help && row.manual && *row.manual && row.parse) << row.name;
    }
}

TEST(OptionTable, ParsesEachFormAndRefusesBadOnes) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--volume", "40"}, ""},
        {{"--volume=40", "3"}, ""},
        {{"--headless", "--wav=x.wav"}, ""},
        {{"--scale", "fit"}, ""},
        {{"--volume=101"}, "--volume takes a whole number from 0 to 100, not '101'"},
        {{"--records="}, "--records needs a file name"},
        {{"--help=yes"}, "--help takes no value"},
        {{"--wav"}, "--wav needs a value"},
        {{"--no-such"}, "unknown option --no-such"},
        {{"--verify-server"}, ""},
        {{"--verify-server", "--json"}, "--verify-server takes no other option (quindel-board starts it)"},
        {{"--verify-server", "3"}, "--verify-server takes no other option (quindel-board starts it)"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> storage = {"quindel"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // Pointers are taken only once storage is complete, because a growing vector would move
        // its strings and leave them dangling.
        for (auto& s : storage) argv.push_back(s.data());
        host::Options options;
        std::vector<char*> program;
        std::string error;
        const bool ok = host::options_parse(static_cast<int>(argv.size()), argv.data(), options, program, error);
        EXPECT_EQ(ok, c.error.empty()) << c.args[0];
        EXPECT_EQ(error, c.error);
    }
    // What is no host option goes to the game, in order.
    std::string a0 = "quindel", a1 = "--volume=40", a2 = "3", a3 = "/?";
    char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data()};
    host::Options options;
    std::vector<char*> program;
    std::string error;
    ASSERT_TRUE(host::options_parse(4, argv, options, program, error));
    EXPECT_EQ(options.volume, 40);
    // Only "--volume=40" is taken out; index 0 stays ahead of the game's own arguments.
    ASSERT_EQ(program.size(), 3u);
    EXPECT_STREQ(program[1], "3");
    EXPECT_STREQ(program[2], "/?");
}

}  // namespace
