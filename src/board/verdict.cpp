/*
 * Turns the outcome of a verifier process into a Verdict. judge first settles the cases where the
 * output cannot count (not started, out of time, too long, killed), then parses the output and
 * passes it to from_report, which checks validity, claims and times in that order. A refusal is
 * built afresh by refused, so times read before a failure do not leak into it.
 */
#include "board/verdict.h"

#include <cstdio>

namespace board {
namespace {

using nlohmann::json;

constexpr std::int64_t kTicksPerSecond = 56;
// At 56 ticks a second this is about 17,857 seconds; a larger count makes the report incomplete.
constexpr std::int64_t kMostTicks = 1'000'000;

Verdict refused(Judgement judgement, std::string reason) {
    Verdict verdict;
    verdict.judgement = judgement;
    verdict.reason = std::move(reason);
    return verdict;
}

// Text without a line break is taken whole, then cut to 200 bytes, and control characters become
// spaces so the reason stays on one line.
std::string first_line(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (line.size() > 200) line.resize(200);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    return line;
}

// A count of ticks from the report, or -1 when it is not one.
std::int64_t ticks_of(const json& value) {
    if (!value.is_number_integer()) return -1;
    auto ticks = value.get<std::int64_t>();
    return ticks >= 0 && ticks <= kMostTicks ? ticks : -1;
}

// The count must match exactly, and 0 is accepted for a lap. On false, laps may be partly
// overwritten.
bool read_laps(const json& value, Laps& laps) {
    if (!value.is_array() || value.size() != laps.size()) return false;
    for (std::size_t i = 0; i < laps.size(); ++i)
        if ((laps[i] = ticks_of(value[i])) < 0) return false;
    return true;
}

// The times of a confirmed report; false when they are not all there.
bool read_times(const json& report, Verdict& verdict) {
    // The contains test comes first because operator[] on a const object requires the key to
    // exist.
    if (!report.contains("best_laps") || !read_laps(report["best_laps"], verdict.best_laps)) return false;
    const json& record = report.value("record", json());
    // A missing or null record is allowed and leaves record_ticks at 0; one that is present must
    // be above 0.
    if (record.is_null()) return true;
    if (!record.is_object() || (verdict.record_ticks = ticks_of(record.value("ticks", json()))) <= 0) return false;
    if (!record.contains("laps") || !read_laps(record["laps"], verdict.record_laps)) return false;
    verdict.record_shown = shown_time(verdict.record_ticks);
    return true;
}

// Names the first attempt that fails, counting from 1, and looks at the record only when no
// attempt does. A missing claim_matches counts as a match.
std::string mismatch_reason(const json& report) {
    const json& attempts = report.value("attempts", json::array());
    for (std::size_t i = 0; attempts.is_array() && i < attempts.size(); ++i)
        if (attempts[i].is_object() && attempts[i].value("claim_matches", true) == false)
            return "the replay of attempt " + std::to_string(i + 1) + " does not match its claimed times";
    const json& record = report.value("record", json());
    if (record.is_object() && record.value("claim_matches", true) == false)
        return "the replay's record does not match the claimed record";
    return "the replay does not confirm the run's claims";
}

Verdict from_report(const json& report, int status) {
    Verdict verdict;
    if (!report.is_object() || report.value("schema", 0) != 1)
        return refused(Judgement::failed, "the verifier's report is unreadable");
    // Either the exit status or the report is enough to refuse; confirming takes status 0 and a
    // report that agrees throughout.
    if (status == 2 || report.value("valid", false) != true) {
        const json& error = report.value("error", json());
        return refused(Judgement::invalid,
                       error.is_string() ? first_line(error.get<std::string>()) : "not a valid run");
    }
    if (status == 3 || report.value("claims_match", false) != true)
        return refused(Judgement::not_confirmed, mismatch_reason(report));
    if (status != 0 || !read_times(report, verdict))
        return refused(Judgement::failed, "the verifier's report is incomplete");
    verdict.judgement = Judgement::confirmed;
    verdict.proof = {{"attempts", report.value("attempts", json::array())},
                     {"record", report.value("record", json())},
                     {"best_laps", report["best_laps"]}};
    return verdict;
}

}  // namespace

// Rounds down: 100 ticks are 1 second and 44 ticks, 4400 / 56 gives 78, so "01:78". Seconds are
// not folded into minutes and may take more than two digits.
std::string shown_time(std::int64_t ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(ticks / kTicksPerSecond),
                  static_cast<long long>(ticks % kTicksPerSecond * 100 / kTicksPerSecond));
    return text;
}

Verdict judge(const ChildResult& child) {
    if (!child.started) return refused(Judgement::failed, "the verifier could not be started");
    if (child.timed_out) return refused(Judgement::not_confirmed, "the replay passed the board's time limit");
    if (child.out_overflow) return refused(Judgement::not_confirmed, "the replay wrote more than the board reads");
    // A status of 137 is reported as signal 9.
    if (child.status >= 128)
        return refused(Judgement::not_confirmed,
                       "the replay ended abnormally (signal " + std::to_string(child.status - 128) + ")");
    // With exceptions off, bad JSON gives a discarded value instead of a throw.
    json report = json::parse(child.out, nullptr, false);
    if (report.is_discarded()) {
        // Status 2 means an invalid run even without a readable report, so the reason comes from
        // the error stream.
        if (child.status == 2)
            return refused(Judgement::invalid, first_line(child.err.empty() ? "not a valid run" : child.err));
        return refused(Judgement::failed, "the verifier's report is unreadable");
    }
    return from_report(report, child.status);
}

}  // namespace board
