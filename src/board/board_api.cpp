/*
 * Serves a record board over HTTP: JSON endpoints take in runs and show the board or a stored run,
 * and other GET paths go to the site's files. A submission passes the rate limit, the checks on
 * its fields, the checks for duplicates and name ownership, and the verifier before it reaches the
 * store; the first check that fails answers with a JSON error. Reading the board goes through a
 * short-lived cached body, which a stored submission marks stale. The cache's text, age and stale
 * flag are shared between the server's threads and are touched only under the board mutex.
 */
#include "board/board_api.h"

#include <charconv>
#include <ctime>
#include <nlohmann/json.hpp>

#include "board/names.h"
#include "board/run_identity.h"
#include "board/run_pack.h"
#include "board/secrets.h"
#include "board/verdict.h"

namespace board {
namespace {

using nlohmann::json;

void send_json(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    // Dumped compactly on one line. The replace handler puts U+FFFD in place of invalid UTF-8,
    // where the default handler would throw and turn the answer into a 500.
    response.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n", "application/json");
}

void refuse(httplib::Response& response, int status, const std::string& reason) {
    send_json(response, status, {{"error", reason}});
}

std::string utc_time(std::int64_t seconds) {
    std::time_t time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

json laps_shown(const Laps& laps) {
    json shown = json::array();
    // A lap without a time becomes an empty string rather than being skipped, so positions still
    // match the raw laps: 0 in second place gives "" in second place.
    for (auto lap : laps) shown.push_back(lap > 0 ? shown_time(lap) : "");
    return shown;
}

struct Submission {
    std::string name, run;
    std::optional<std::string> token;
};

// The body's fields, or the status and reason of its refusal.
std::optional<std::pair<int, std::string>> read_submission(const std::string& body, std::size_t max_run,
                                                           Submission& into) {
    // With exceptions off, malformed JSON comes back as a discarded value, so it ends in a 400
    // here instead of reaching the exception handler.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::pair{400, "the body is not a JSON object"};
    // A missing field reads as null. That fails the string checks on run and name below, but for
    // the token it means that none was given.
    const json& name = parsed.value("name", json());
    const json& run = parsed.value("run", json());
    const json& token = parsed.value("token", json());
    if (!run.is_string() || run.get_ref<const std::string&>().empty())
        return std::pair{400, "no run file in \"run\""};
    if (run.get_ref<const std::string&>().size() > max_run)
        return std::pair{413, "a run file is at most " + std::to_string(max_run) + " bytes"};
    if (!name.is_string()) return std::pair{400, "no name in \"name\""};
    auto board_name_of = board::board_name(name.get_ref<const std::string&>());
    if (!board_name_of) return std::pair{400, "a name is 1 to 16 printable characters, without < > & \" or '"};
    // An oversized or non-string token gets the same answer as a wrong one, and is turned away
    // before it is hashed.
    if (!token.is_null() && (!token.is_string() || token.get_ref<const std::string&>().size() > 128))
        return std::pair{403, "the token does not belong to this name"};
    // Written only once every check has passed, so a refusal leaves the caller's submission
    // untouched. The name kept is the form board_name returned, not the raw field.
    into = {*board_name_of, run.get<std::string>(), {}};
    // An empty token counts as no token, just like null or a missing field.
    if (token.is_string() && !token.get_ref<const std::string&>().empty()) into.token = token.get<std::string>();
    return std::nullopt;
}

// Meant for verdicts other than confirmed, which would land in the default. A failed verification
// is answered in general terms here, while submit logs its reason.
std::pair<int, std::string> refusal_of(const Verdict& verdict) {
    switch (verdict.judgement) {
    case Judgement::invalid: return {400, "not a valid run: " + verdict.reason};
    case Judgement::not_confirmed: return {422, verdict.reason};
    default: return {500, "the run could not be verified"};
    }
}

VerifiedRun verified_run(const Submission& submission, const std::string& hash, const Verdict& verdict) {
    VerifiedRun run;
    run.content_hash = hash;
    run.packed = pack_run(submission.run);
    // The size of the run as submitted, not of the packed form stored beside it.
    run.size = static_cast<std::int64_t>(submission.run.size());
    run.record_ticks = verdict.record_ticks;
    run.record_shown = verdict.record_shown;
    run.record_laps = verdict.record_laps;
    run.best_laps = verdict.best_laps;
    run.proof = verdict.proof.dump();
    run.submitted_at = static_cast<std::int64_t>(std::time(nullptr));
    return run;
}

}  // namespace

std::string client_address(const httplib::Request& request, const std::string& trusted_proxy) {
    // The forwarded header is believed only on connections from the configured proxy; from anyone
    // else it could name any address and so dodge the rate limit.
    if (trusted_proxy.empty() || request.remote_addr != trusted_proxy || !request.has_header("X-Forwarded-For"))
        return request.remote_addr;
    std::string forwarded = request.get_header_value("X-Forwarded-For");
    std::size_t comma = forwarded.rfind(',');
    std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
    std::size_t first = last.find_first_not_of(' ');
    if (first == std::string::npos) return request.remote_addr;
    last = last.substr(first, last.find_last_not_of(' ') - first + 1);
    return last.size() <= 64 ? last : request.remote_addr;
}

BoardApi::BoardApi(BoardStore& store, Verifier& verifier, RateLimit& limit, const Site& site, ApiSettings settings,
                   std::function<void(const std::string&)> log)
    : store_(store),
      verifier_(verifier),
      limit_(limit),
      site_(site),
      settings_(std::move(settings)),
      log_(std::move(log)) {}

// The handlers capture this object, so it must outlive the server's use of them. GET routes are
// tried in the order they are added.
void BoardApi::install(httplib::Server& server) {
    server.Post("/api/runs", [this](const httplib::Request& q, httplib::Response& r) { submit(q, r); });
    server.Get("/api/board", [this](const httplib::Request&, httplib::Response& r) { show_board(r); });
    // Eighteen digits at most, so the largest id, 999999999999999999, still fits a signed 64-bit
    // integer.
    server.Get(R"(/api/runs/(\d{1,18}))",
               [this](const httplib::Request& q, httplib::Response& r) { show_run(q, r); });
    server.Get("/api/health", [this](const httplib::Request&, httplib::Response& r) {
        send_json(r, 200, {{"status", "ok"}, {"board", "quindel-board " + settings_.version}});
    });
    // Matches every path, so it has to stay behind the other GET routes or it would swallow them.
    server.Get("/.*", [this](const httplib::Request& q, httplib::Response& r) { show_file(q, r); });
    // What the HTTP layer refuses by itself (a body too large, a request
    // it cannot read, no such route) is answered in the API's form too.
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& r) -> httplib::Server::HandlerResponse {
            // Refusals written by the handlers already carry a body and are left as they are.
            if (!r.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            refuse(r, r.status,
                   r.status == 413   ? "the request is too large"
                   : r.status == 404 ? "not found"
                                     : "the request was refused");
            return httplib::Server::HandlerResponse::Handled;
        }));
    // The exception's text goes to the log only; the client gets a general 500.
    server.set_exception_handler([this](const httplib::Request&, httplib::Response& r, std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            log_(std::string("error: ") + e.what());
        } catch (...) {
            log_("error: unknown");
        }
        refuse(r, 500, "the board failed; try again later");
    });
}

void BoardApi::submit(const httplib::Request& request, httplib::Response& response) {
    // Comes before the body is parsed, so malformed submissions count against the address too.
    if (!limit_.take(client_address(request, settings_.trusted_proxy))) {
        response.set_header("Retry-After", "60");
        return refuse(response, 429, "too many submissions from this address; try again later");
    }
    Submission submission;
    if (auto refusal = read_submission(request.body, settings_.max_run, submission))
        return refuse(response, refusal->first, refusal->second);
    std::string hash = run_fingerprint(submission.run);
    // The duplicate and token checks come ahead of the verifier, so a submission that is bound to
    // be refused does not cost a verification.
    if (store_.has_run(hash)) return refuse(response, 409, "this run is already on the board");
    auto stored_token = store_.token_hash(submission.name);
    auto given_hash = submission.token ? std::optional(sha256_hex(*submission.token)) : std::nullopt;
    // A name with no stored token is free to take, whatever token came along. For a taken name, a
    // missing token is refused like a wrong one.
    if (stored_token && !(given_hash && same_secret(*given_hash, *stored_token)))
        return refuse(response, 403, "the name is taken; its token is needed to submit under it");
    Verdict verdict = judge(verifier_.verify(submission.run));
    if (verdict.judgement != Judgement::confirmed) {
        if (verdict.judgement == Judgement::failed) log_("verifier: " + verdict.reason);
        auto [status, reason] = refusal_of(verdict);
        return refuse(response, status, reason);
    }
    bool any_lap = false;
    for (auto lap : verdict.best_laps) any_lap = any_lap || lap > 0;
    // A run without a full record is still accepted if at least one lap has a time.
    if (verdict.record_ticks == 0 && !any_lap)
        return refuse(response, 422, "the run holds no lap to put on the board");
    // Made before it is known whether the name is new, because the store needs its hash in the
    // same call. For a name already held it is simply dropped.
    std::string token = new_token();
    Added added = store_.add(submission.name, sha256_hex(token), given_hash,
                             verified_run(submission, hash, verdict));
    // Asked again although checked above: another submission may have stored the same run or
    // claimed the name while this one was being verified.
    if (added.result == AddResult::duplicate) return refuse(response, 409, "this run is already on the board");
    if (added.result == AddResult::wrong_token)
        return refuse(response, 403, "the name is taken; its token is needed to submit under it");
    json body = {{"id", added.id},
                 {"name", added.name},
                 {"proved", verdict.proof},
                 {"place", verdict.record_ticks > 0 ? json(store_.place(verdict.record_ticks)) : json()}};
    // The plain token is handed out only here, when the name is first taken; the store receives
    // just its hash.
    if (added.new_name) body["token"] = token;
    {
        std::lock_guard lock(board_mutex_);
        board_stale_ = true;
    }
    response.set_header("Location", "/api/runs/" + std::to_string(added.id));
    send_json(response, 201, body);
}

std::string BoardApi::board_body() {
    json records = json::array();
    std::int64_t place = 0, previous = -1, index = 0;
    for (const RecordRow& row : store_.records(settings_.board_size)) {
        ++index;
        // Equal times share a place and the next one skips ahead: ticks 100, 100, 120 give places
        // 1, 1, 3. This relies on equal times arriving next to each other.
        if (row.ticks != previous) place = index, previous = row.ticks;
        records.push_back({{"place", place},
                           {"id", row.id},
                           {"name", row.name},
                           {"ticks", row.ticks},
                           {"shown", row.shown},
                           {"laps", row.laps},
                           {"laps_shown", laps_shown(row.laps)},
                           {"submitted", utc_time(row.submitted_at)}});
    }
    json laps = json::array();
    for (const LapRow& row : store_.best_laps())
        laps.push_back({{"lap", row.lap},
                        {"id", row.id},
                        {"name", row.name},
                        {"ticks", row.ticks},
                        {"shown", shown_time(row.ticks)}});
    json body = {{"records", records}, {"laps", laps}};
    return body.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

void BoardApi::show_board(httplib::Response& response) {
    auto now = std::chrono::steady_clock::now();
    std::string body;
    {
        std::lock_guard lock(board_mutex_);
        // An empty body stands for "read again"; a real one is never empty, since it ends in a
        // newline.
        if (!board_stale_ && now - board_read_at_ < std::chrono::seconds(1)) body = board_cache_;
    }
    if (body.empty()) {
        // Read before marking it fresh, so a submission meanwhile leaves it stale.
        {
            std::lock_guard lock(board_mutex_);
            board_stale_ = false;
        }
        // Built without holding the mutex, so other requests and submissions need not wait for the
        // store.
        body = board_body();
        std::lock_guard lock(board_mutex_);
        board_cache_ = body;
        board_read_at_ = now;
    }
    response.status = 200;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body, "application/json");
}

void BoardApi::show_run(const httplib::Request& request, httplib::Response& response) {
    const std::string& digits = request.matches[1].str();
    std::int64_t id = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    // A bad number, an unknown id and a run that does not unpack all end as an empty optional, and
    // so in the same 404.
    auto packed = error == std::errc() ? store_.packed_run(id) : std::nullopt;
    auto text = packed ? unpack_run(*packed, settings_.max_run) : std::nullopt;
    if (!text) return refuse(response, 404, "no such run");
    response.set_header("Cache-Control", "public, max-age=86400, immutable");
    response.set_content(*text, "text/plain; charset=utf-8");
}

void BoardApi::show_file(const httplib::Request& request, httplib::Response& response) {
    const SiteFile* file = site_.find(request.path);
    if (!file) return refuse(response, 404, "not found");
    // Browsers may keep a copy but must ask again before using it, so a changed file shows at
    // once.
    response.set_header("Cache-Control", "no-cache");
    // How the page knows a board serves it (and so asks for the board),
    // where a plain static host is asked nothing: the same for everyone.
    if (file->type.rfind("text/html", 0) == 0)
        response.set_header("Set-Cookie", "quindel-board=1; Path=/; SameSite=Strict");
    response.set_content(file->content, file->type);
}

}  // namespace board
