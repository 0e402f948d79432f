/*
 * Assembles and sends the problem report. Report::whole joins any waiting crash text, the newest
 * failure, the facts from Report::about, the user's trimmed text, the kept notes and the game log.
 * post sends the text through ac_core::net::run in one HTTP attempt and turns the outcome into a
 * sentence; send leaves that answer in a Slot for a later take(). poll and starting_crash keep
 * report.crash in step with the automatic crash sending.
 */
#include "src/report/report.hpp"

#include <cstdlib>

#include <fmt/format.h>

#include "core/games/registry.hpp"
#include "core/http.hpp"
#include "core/net.hpp"
#include "core/util/unicode.hpp"
#include "core/version.hpp"
#include "src/state/inner.hpp"
#include "src/update/client.hpp"

namespace kerbwright::report {

namespace {

// Returns an empty view when s is all white space; otherwise it trims both ends.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

// The variable's bytes are kept as they are; session_kind checks them for UTF-8 before use.
std::optional<std::string> env_utf8(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::string joined(const std::vector<std::string>& items, std::string_view between) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += between;
        out += items[i];
    }
    return out;
}

// An error sentence of the HTTP layer as the detail after a colon.
std::string_view detail(std::string_view sentence) {
    // For example, "timed out. " becomes "timed out", so it fits after a colon without doubled
    // punctuation.
    while (!sentence.empty() && (sentence.back() == '.' || sentence.back() == ' '))
        sentence.remove_suffix(1);
    return sentence;
}

// Returns nothing on success, otherwise a sentence saying what went wrong. Every failure becomes
// text, never an error value.
std::optional<std::string> attempt(std::string_view text, const std::vector<std::uint8_t>* picture,
                                   const PostOptions& options) {
    ac_core::http::Options http;
    http.timeout = options.timeout;
    http.user_agent = fmt::format("Kerbwright/{}", ac_core::APP_VERSION);
    // Caps the answer body at 1 MiB (1 << 20 bytes).
    http.max_body_bytes = std::size_t{1} << 20;
    auto client = ac_core::http::Client::create(http);
    if (!client) return fmt::format("could not build a client: {}", detail(client.message()));
    const std::string address = options.base + "/report";
    auto answer = client->post(address, body_of(text, picture), "text/plain; charset=utf-8");
    if (!answer)
        return fmt::format("could not reach {}: {}", update::host_of(options.base), detail(answer.message()));
    // Any success status counts as sent before the specific refusals 413 and 429 are checked.
    if (answer->success()) return std::nullopt;
    if (answer->status == 413) return std::string("that report is too long");
    if (answer->status == 429)
        return std::string("too many reports just now — try again in a few minutes");
    return fmt::format("the site answered {}", answer->status);
}

}  // namespace

void Facts::read_session_env() {
    xdg_session_type = env_utf8("XDG_SESSION_TYPE");
    wayland_display = env_utf8("WAYLAND_DISPLAY");
}

// The State lock is held while reading, so the answer reflects one consistent moment.
bool reading_in(state::State& live) {
    auto lock = live.lock();
    return live.inner().reading.has_value();
}

std::string simulator_name(std::string_view game_id) {
    const auto* game = ac_core::games::registry::by_id(game_id);
    // An unknown or unsupported id falls back to the assetto_corsa entry, and a missing entry
    // falls back to the fixed name.
    if (!game || !game->supported()) game = ac_core::games::registry::by_id("assetto_corsa");
    return game ? std::string(game->short_name) : std::string("Assetto Corsa");
}

// Seconds up to 90, whole minutes up to 5400, then hours and minutes. For example, 45 gives "45
// s", 600 gives "10 min" and 7300 gives "2 h 1 min".
std::string running_for(std::uint64_t t) {
    if (t <= 90) return fmt::format("{} s", t);
    if (t <= 5400) return fmt::format("{} min", t / 60);
    return fmt::format("{} h {} min", t / 3600, (t % 3600) / 60);
}

std::string session_kind(const Facts& facts) {
    auto usable = [](const std::optional<std::string>& v) {
        return v && ac_core::unicode::valid_utf8(*v);
    };
    // The session type wins when it is valid UTF-8 and not empty. A WAYLAND_DISPLAY that is set,
    // even to an empty value, still marks wayland.
    if (usable(facts.xdg_session_type) && !facts.xdg_session_type->empty())
        return fmt::format(" ({})", *facts.xdg_session_type);
    if (usable(facts.wayland_display)) return " (wayland)";
    return {};
}

std::string Report::about(const Report& report, const Facts& facts) {
    // The system and architecture are fixed strings here, and zoom shows two decimals.
    return fmt::format(
        "window {} ({})\ncore {}\nsystem {} {}{}\ngraphics {}\nwindow size {} × {} at ×{:.2f}\n"
        "running for {}\nlooking at {}\nsimulator {}\nreading {}\nmodules on: {}",
        ac_core::APP_VERSION, ac_core::APP_BUILD, ac_core::CORE_VERSION, "linux", "x86_64",
        session_kind(facts), report.graphics ? *report.graphics : "not reported", facts.width,
        facts.height, facts.zoom, running_for(facts.seconds), facts.looking_at, facts.game_name,
        facts.reading ? "yes" : "no",
        facts.modules_on.empty() ? std::string("none") : joined(facts.modules_on, ", "));
}

std::string Report::whole(const Report& report, const Facts& facts) {
    // Facts may name a log of their own; otherwise the process-wide LINES is used.
    const note::Log& notes = facts.notes ? *facts.notes : note::LINES;
    std::string crash, failed, noticed, log;
    if (report.crash) crash = fmt::format("--- it stopped last time\n{}\n\n", *report.crash);
    if (auto worst = notes.worst()) failed = fmt::format("the last thing that failed: {}\n", *worst);
    if (auto lines = notes.everything(); !lines.empty())
        noticed = fmt::format("\n\n--- what the program noticed\n{}", joined(lines, "\n"));
    if (report.game_log)
        log = fmt::format("\n\n--- the game's own log ({})\n{}", report.game_log->name,
                          report.game_log->text);
    // Sections with nothing to say are empty strings, so the crash and failure lines appear only
    // when present. The facts are always followed by a blank line and the user's text.
    return fmt::format("{}{}{}\n\n{}{}{}", crash, failed, about(report, facts),
                       trimmed(report.text), noticed, log);
}

std::optional<std::string> starting_crash(const std::filesystem::path& dir) {
    // While automatic sending is under way or done, the crash is not offered in the report.
    if (crashed::automatic() == crashed::Automatic::Sending) return std::nullopt;
    if (crashed::automatic() == crashed::Automatic::Sent) return std::nullopt;
    return crashed::waiting(dir);
}

void poll(Report& report, const std::filesystem::path& dir) {
    const auto now = static_cast<int>(crashed::automatic());
    // Acts only when the automatic state has changed since the last poll; seen_automatic holds its
    // integer value.
    if (now == report.seen_automatic) return;
    report.seen_automatic = now;
    // Sent drops the crash text and NotSent reloads whatever crash is waiting. Any other state
    // leaves report.crash as it is.
    if (crashed::automatic() == crashed::Automatic::Sent) report.crash.reset();
    if (crashed::automatic() == crashed::Automatic::NotSent) report.crash = crashed::waiting(dir);
}

std::string base64(const std::vector<std::uint8_t>& bytes) {
    static constexpr char ALPHABET[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four output characters for each started group of three bytes.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        if (n > 1) v |= std::uint32_t(bytes[i + 1]) << 8;
        if (n > 2) v |= bytes[i + 2];
        out += ALPHABET[(v >> 18) & 63];
        out += ALPHABET[(v >> 12) & 63];
        // A short final group pads with '=': one byte gives two characters and "==", and two bytes
        // give three characters and "=". So 4 bytes encode to 8 characters.
        out += n > 1 ? ALPHABET[(v >> 6) & 63] : '=';
        out += n > 2 ? ALPHABET[v & 63] : '=';
    }
    return out;
}

std::string body_of(std::string_view text, const std::vector<std::uint8_t>* picture) {
    if (!picture) return std::string(text);
    // The picture follows the text after a blank line and a marker line, so the whole body stays
    // text/plain.
    return fmt::format("{}\n\n{}\n{}", text, "--- picture (png, base64)", base64(*picture));
}

Answer post(std::string_view text, const std::vector<std::uint8_t>* picture,
            const PostOptions& options) {
    // An empty result from the attempt means the report went through.
    auto failure = ac_core::net::run([&] { return attempt(text, picture, options); });
    if (!failure)
        return Answer{fmt::format("Sent. Thank you — there is no reply address, so if it needs a "
                                  "conversation, the issues on {} are where to have one.",
                                  ISSUES_ADDRESS),
                      true};
    return Answer{fmt::format("{}. COPY IT INSTEAD still works.", *failure), false};
}

crashed::Post crash_post(PostOptions options) {
    // The options are moved into the callback so it can be kept and run later. It posts without a
    // picture.
    return [options = std::move(options)](const std::string& body) {
        Answer a = post(body, nullptr, options);
        return crashed::Posted{a.sent, a.sentence};
    };
}

Slot ANSWER;

void Slot::put(Answer answer) {
    std::lock_guard lock(mutex_);
    // A newer answer replaces one that has not yet been taken.
    answer_ = std::move(answer);
}

std::optional<Answer> Slot::take() {
    std::lock_guard lock(mutex_);
    // take() empties the slot, so each answer is handed out once.
    auto out = std::move(answer_);
    answer_.reset();
    return out;
}

void send(const std::string& text, const std::optional<std::vector<std::uint8_t>>& picture,
          const PostOptions& options, Slot& slot) {
    // Runs post synchronously and leaves the answer in the slot for a later take().
    slot.put(post(text, picture ? &*picture : nullptr, options));
}

}  // namespace kerbwright::report
