/*
 * Finds a running program by executable name. It walks every entry under the proc root, reads its
 * cmdline and compares the first word, lower-cased, against the wanted name and its stem.
 */
#include "core/process.hpp"

#include <string>

#include "core/util/read_file.hpp"
#include "core/util/unicode.hpp"

namespace ac_core::process {

namespace {

// True for an exact match, or when `name` is the last path component after '/' or '\'. For example
// "c:\games\game.exe" matches "game.exe", but "xgame.exe" does not.
bool equals_or_ends_as_file(std::string_view program, std::string_view name) {
    if (program == name) return true;
    if (program.size() <= name.size() || !program.ends_with(name)) return false;
    char before = program[program.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

}  // namespace

bool program_matches(std::string_view program, std::string_view name, std::string_view stem) {
    return equals_or_ends_as_file(program, name) || equals_or_ends_as_file(program, stem);
}

bool is_process_running(std::string_view name, const std::filesystem::path& proc_root) {
    const std::string lowered = unicode::to_lower(name);
    std::string_view wanted = lowered;
    // The stem lets a Linux binary without ".exe" match. For a name without ".exe" the stem equals
    // the name.
    std::string_view stem = wanted.ends_with(".exe") ? wanted.substr(0, wanted.size() - 4) : wanted;

    std::error_code ec;
    std::filesystem::directory_iterator it(proc_root, ec), end;
    // An unreadable proc root counts as "not running". An error during iteration ends the scan and
    // returns false.
    if (ec) return false;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        // Processes that ended meanwhile, and cmdlines that are not UTF-8, simply do not match.
        auto cmdline = read_file_utf8(it->path() / "cmdline");
        if (!cmdline) continue;
        std::string_view first_word = *cmdline;
        // cmdline separates arguments with NUL, so the program is the text up to the first NUL;
        // with no NUL the whole text is used.
        first_word = first_word.substr(0, first_word.find('\0'));
        if (program_matches(unicode::to_lower(first_word), wanted, stem)) return true;
    }
    return false;
}

}  // namespace ac_core::process
