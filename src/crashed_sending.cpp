/*
 * Reads the waiting crash file, keeps the user's crash-sending choice as a JSON string, and sends
 * a waiting crash on a background thread when the choice is Always. send_if_allowed checks the
 * choice and the file, sets AUTOMATIC to Sending and spawns a "crash-report" thread running
 * send_crash, which posts the text, sets AUTOMATIC to Sent or NotSent and deletes the file only
 * while it still holds the sent text. AUTOMATIC is the state shared between that thread and
 * callers of automatic().
 */
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "core/json/strict.hpp"
#include "core/util/unicode.hpp"
#include "src/crashed.hpp"
#include "src/note.hpp"

namespace kerbwright::crashed {

namespace {

// Indexed by Sending::Value, so this order must match the enum: load maps a name back to its index
// and save writes the name at an index.
constexpr std::string_view CHOICE_NAMES[] = {"NotAsked", "Always", "Never"};

// Binary mode keeps the bytes as stored, so the UTF-8 check and the comparison in send_crash see
// exactly what is on disk; a missing file or a read error gives nothing.
std::optional<std::string> read_whole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(s).str();
}

// Strips ASCII white space from both ends; all-blank input such as " \n" gives an empty view.
std::string_view trimmed(std::string_view s) {
    constexpr std::string_view blank = " \t\n\r\f\v";
    const auto first = s.find_first_not_of(blank);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(blank) - first + 1);
}

}  // namespace

std::optional<std::string> waiting(const std::filesystem::path& dir) {
    auto text = read_whole(file(dir));
    // Invalid UTF-8 counts as no waiting crash at all rather than being repaired.
    if (!text || !ac_core::unicode::valid_utf8(*text)) return std::nullopt;
    auto kept = trimmed(*text);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

std::filesystem::path Sending::file(const std::filesystem::path& dir) {
    return dir / "crash-reports.json";
}

// Only a JSON string equal to one of the three names counts, e.g. the text "Never" in quotes gives
// Never; a number, an object or an unknown name gives NotAsked.
Sending::Value Sending::load(const std::filesystem::path& dir) {
    auto text = read_whole(file(dir));
    if (!text) return NotAsked;
    auto value = ac_core::json::parse(*text);
    if (!value || !value->is_string()) return NotAsked;
    const auto& name = value->get_ref<const std::string&>();
    for (std::size_t i = 0; i < std::size(CHOICE_NAMES); ++i)
        if (name == CHOICE_NAMES[i]) return static_cast<Value>(i);
    return NotAsked;
}

// Writing a side file and then renaming it over the target means a half-written choice never
// stands in the target's place.
void Sending::save(Value choice, const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const auto target = file(dir);
    auto writing = target;
    writing.replace_extension("writing");
    {
        std::ofstream out(writing, std::ios::binary | std::ios::trunc);
        if (!out) return;
        out << '"' << CHOICE_NAMES[choice] << '"';
        // Closing explicitly flushes the stream, so the check below also catches an error from the
        // final write.
        out.close();
        if (!out) {
            std::filesystem::remove(writing, ec);
            return;
        }
    }
    std::filesystem::rename(writing, target, ec);
    // A failed rename leaves the old choice in place and removes the side file.
    if (ec) std::filesystem::remove(writing, ec);
}

std::string automatic_body(std::string_view crash_text) {
    return fmt::format("--- sent by the program, after a crash\n--- it stopped last time\n{}",
                       crash_text);
}

namespace {
std::atomic<Automatic> AUTOMATIC{Automatic::Idle};
}

Automatic automatic() { return AUTOMATIC.load(); }
void reset_automatic() { AUTOMATIC = Automatic::Idle; }

void send_crash(const std::string& crash_text, const Post& post, const std::filesystem::path& dir) {
    // Set here as well, so a direct call also shows Sending while the post runs.
    AUTOMATIC = Automatic::Sending;
    note::write(false, "Sending the last crash, as allowed on the first run");
    Posted answer;
    try {
        answer = post(automatic_body(crash_text));
    } catch (...) {
        AUTOMATIC = Automatic::NotSent;
        throw;
    }
    if (answer.sent) {
        // A newer crash written meanwhile is not this one; it stays for the next start.
        if (waiting(dir) == crash_text) {
            std::error_code ec;
            std::filesystem::remove(file(dir), ec);
        }
        note::write(false, "The last crash was sent");
        AUTOMATIC = Automatic::Sent;
    } else {
        note::write(true, fmt::format("The last crash was not sent: {}", answer.sentence));
        AUTOMATIC = Automatic::NotSent;
    }
}

bool send_if_allowed(Post post, const std::filesystem::path& dir) {
    if (Sending::load(dir) != Sending::Always) return false;
    auto text = waiting(dir);
    if (!text) return false;
    // Set before the thread starts, so automatic() does not read Idle between this return and the
    // thread's first step.
    AUTOMATIC = Automatic::Sending;
    try {
        // The text, post and dir are moved or copied into the detached thread, so nothing of this
        // call has to outlive it.
        spawn("crash-report", [text = std::move(*text), post = std::move(post), dir] {
            send_crash(text, post, dir);
        }).detach();
    } catch (const std::system_error& e) {
        AUTOMATIC = Automatic::NotSent;
        note::write(true, fmt::format("The last crash was not sent: no thread to send it on ({})",
                                      e.what()));
        return false;
    }
    return true;
}

}  // namespace kerbwright::crashed
