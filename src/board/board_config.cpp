/*
 * Turns the command line, and the config file it may name, into a BoardConfig or a one-line error.
 * Option names and file names go through one table of setters, so both sources share the same
 * names, ranges and messages. The command line is read to its end first and its settings set
 * aside; then the file is applied, then those settings on top of it. Reading stops at the first
 * error, and the config returned with it may be partly filled, so callers must look at the error
 * before using it.
 */
#include "board/board_config.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace board {
namespace {

using Setter = std::function<bool(BoardConfig&, const std::string&)>;

// Takes the number only when it fills the whole text and lies within low and high, both included:
// "10" passes, while "10s", " 10" and "" are refused. On refusal the target keeps its old value.
template <typename T>
bool parse_number(const std::string& text, T& into, T low, T high) {
    T value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    into = value;
    return true;
}

// The range check alone would let "nan" through, since NaN is neither below the low bound nor
// above the high one; isfinite refuses it.
bool parse_seconds(const std::string& text, double& into) {
    return parse_number(text, into, 0.001, 86400.0) && std::isfinite(into);
}

// Splits at the last colon, because an IPv6 host has colons of its own: "[::1]:8080" gives the
// host "::1" and the port 8080. An empty host is refused, so ":8080" is an error.
bool parse_listen(BoardConfig& config, const std::string& text) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    config.listen_host = host;
    // Port 0 is accepted: the server then binds to any free port and logs the one it got.
    return parse_number(text.substr(colon + 1), config.listen_port, 0, 65535);
}

// A new setting needs an entry here, which serves both the options and the file, and a line in
// board_usage. A setter may write its field before refusing the value, so false must end the
// parsing.
const std::map<std::string, Setter>& setters() {
    static const std::map<std::string, Setter> all = {
        {"listen", parse_listen},
        {"db",
         [](BoardConfig& c, const std::string& v) {
             c.db = v;
             return !v.empty();
         }},
        {"site",
         [](BoardConfig& c, const std::string& v) {
             c.site = v;
             return true;
         }},
        {"game",
         [](BoardConfig& c, const std::string& v) {
             c.game = v;
             return !v.empty();
         }},
        {"verifiers", [](BoardConfig& c, const std::string& v) { return parse_number(v, c.verifiers, 1, 1024); }},
        {"verify-cpu", [](BoardConfig& c, const std::string& v) { return parse_seconds(v, c.verify_cpu); }},
        {"verify-wall", [](BoardConfig& c, const std::string& v) { return parse_seconds(v, c.verify_wall); }},
        {"verify-memory",
         [](BoardConfig& c, const std::string& v) {
             // The type is spelled out because the int bounds and the std::size_t field would
             // otherwise deduce different types for T. At the upper bound, the server's shift to
             // bytes gives 2^40, which fits a 64-bit size.
             return parse_number<std::size_t>(v, c.verify_memory_mb, 16, 1 << 20);
         }},
        {"max-body", [](BoardConfig& c,
                        const std::string& v) { return parse_number<std::size_t>(v, c.max_body, 1024, 1 << 24); }},
        {"connections",
         [](BoardConfig& c, const std::string& v) { return parse_number<std::size_t>(v, c.connections, 1, 4096); }},
        {"request-timeout",
         [](BoardConfig& c, const std::string& v) { return parse_seconds(v, c.request_timeout); }},
        {"idle-timeout", [](BoardConfig& c, const std::string& v) { return parse_seconds(v, c.idle_timeout); }},
        {"response-timeout",
         [](BoardConfig& c, const std::string& v) { return parse_seconds(v, c.response_timeout); }},
        {"submit-rate",
         [](BoardConfig& c, const std::string& v) { return parse_number(v, c.submit_rate, 0.0, 1e9); }},
        {"submit-burst",
         [](BoardConfig& c, const std::string& v) { return parse_number(v, c.submit_burst, 1.0, 1e9); }},
        {"trusted-proxy",
         [](BoardConfig& c, const std::string& v) {
             // An empty value is accepted here, as it is for site, so an option can clear what the
             // config file set.
             c.trusted_proxy = v;
             return true;
         }},
        {"reuse-port",
         [](BoardConfig& c, const std::string& v) {
             c.reuse_port = v == "yes";
             return v == "yes" || v == "no";
         }},
        {"db-connections",
         [](BoardConfig& c, const std::string& v) {
             return parse_number<std::size_t>(v, c.db_connections, 1, 256);
         }},
    };
    return all;
}

// Returns an empty string on success. The prefix says where the setting came from: "--" for an
// option, or the file and line, as in "board.conf:3: ".
std::string apply(BoardConfig& config, const std::string& name, const std::string& value,
                  const std::string& where) {
    auto found = setters().find(name);
    if (found == setters().end()) return where + "unknown setting '" + name + "'";
    if (!found->second(config, value)) return where + "bad value for " + name + ": '" + value + "'";
    return {};
}

std::string trim(const std::string& text) {
    // Carriage returns count as blanks, so a file with Windows line ends reads the same. Text of
    // blanks alone must return early, as substr would throw on npos.
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string read_config_file(BoardConfig& config, const std::string& path) {
    std::ifstream in(path);
    if (!in) return "cannot read the config file " + path;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A '#' starts a comment anywhere in the line, even inside a value, so a value from the
        // file cannot contain one. Blank and comment lines still count towards the line number in
        // messages.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        std::size_t equals = line.find('=');
        std::string where = path + ":" + std::to_string(number) + ": ";
        if (equals == std::string::npos) return where + "expected name = value";
        std::string error = apply(config, trim(line.substr(0, equals)), trim(line.substr(equals + 1)), where);
        if (!error.empty()) return error;
    }
    return {};
}

}  // namespace

ConfigResult parse_board_options(const std::vector<std::string>& args) {
    ConfigResult result;
    std::vector<std::pair<std::string, std::string>> given;
    std::string config_file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") result.help = true;
        else if (arg == "--version" || arg == "-v") result.version = true;
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-v") continue;
        if (arg.rfind("--", 0) != 0) return result.error = "unexpected argument '" + arg + "'", result;
        std::string name = arg.substr(2), value;
        std::size_t equals = name.find('=');
        // Both "--db=x" and "--db x" work. The value is copied out before the name is cut short;
        // the other order would lose it.
        if (equals != std::string::npos) value = name.substr(equals + 1), name.resize(equals);
        else if (i + 1 < args.size()) value = args[++i];
        else return result.error = "option --" + name + " needs a value", result;
        if (name == "config") config_file = value;
        else given.emplace_back(name, value);
    }
    // The file goes first so that options win wherever they stand: with max-body = 2048 in the
    // file and --max-body 4096 given, even before --config, the result is 4096.
    if (!config_file.empty() && !(result.error = read_config_file(result.config, config_file)).empty())
        return result;
    for (auto& [name, value] : given)
        if (!(result.error = apply(result.config, name, value, "--")).empty()) return result;
    return result;
}

// The defaults in parentheses are written by hand, so a change to an initialiser in BoardConfig
// must be repeated here.
std::string board_usage() {
    return "Usage: quindel-board [OPTION VALUE]...\n"
           "A hall of fame for quindel that verifies every run by replaying it.\n\n"
           "  --listen HOST:PORT      where to listen (127.0.0.1:8080)\n"
           "  --db FILE|URI           a SQLite file, or postgresql://... (the user's data folder's board.sqlite)\n"
           "  --site FOLDER           the built page to serve beside the API (none)\n"
           "  --game PROGRAM          the quindel that verifies runs (the installed one)\n"
           "  --config FILE           settings as 'name = value' lines; options override them\n"
           "  --verifiers N           verifications at once (one per core)\n"
           "  --verify-cpu SECONDS    CPU time of one verification (10)\n"
           "  --verify-wall SECONDS   wall-clock time of one verification (20)\n"
           "  --verify-memory MB      memory of one verification (1024)\n"
           "  --max-body BYTES        largest request body (65536)\n"
           "  --connections N         connections served at once (64; as many more wait)\n"
           "  --request-timeout S     for a request's head and body to arrive (10)\n"
           "  --idle-timeout S        between requests on one connection (5)\n"
           "  --response-timeout S    for a client to take a response (10)\n"
           "  --submit-rate N         submissions a minute from one address (6)\n"
           "  --submit-burst N        submissions at once from one address (3)\n"
           "  --db-connections N      database connections of this process (8)\n"
           "  --trusted-proxy ADDRESS a reverse proxy whose X-Forwarded-For names the client (none)\n"
           "  --reuse-port yes|no     share the port with other boards on this machine (no)\n"
           "  --help, --version\n";
}

}  // namespace board
