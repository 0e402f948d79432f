/*
 * Finds and reads the game's log for a problem report. log_folders lists the candidate folders,
 * newest_log scans them for the most recently written .txt file, and attach reads only its tail
 * into text. Filesystem errors are absorbed: a folder, entry or time that cannot be read is
 * skipped rather than reported.
 */
#include "src/report/game_log.hpp"

#include <fstream>

#include "core/steam.hpp"
#include "core/util/unicode.hpp"

namespace kerbwright::report {

namespace fs = std::filesystem;

std::vector<fs::path> log_folders(const std::optional<fs::path>& host_documents,
                                  const std::optional<fs::path>& proton_documents) {
    std::vector<fs::path> out;
    // Host first, then Proton. This order decides ties in newest_log.
    for (const auto* documents : {&host_documents, &proton_documents})
        if (*documents) out.push_back(**documents / "Assetto Corsa" / "logs");
    return out;
}

std::vector<fs::path> log_folders() {
    return log_folders(ac_core::steam::host_documents_dir(),
                       ac_core::steam::proton_documents_dir("244210"));
}

bool is_log_name(const std::string& name) {
    const auto dot = name.rfind('.');
    // A name whose only dot comes first, such as ".txt", has no stem and is refused.
    if (dot == std::string::npos || dot == 0) return false;
    const std::string ext = name.substr(dot + 1);
    // OR-ing with 0x20 lowers ASCII letters, so TXT, Txt and txt all match.
    return ext.size() == 3 && (ext[0] | 0x20) == 't' && (ext[1] | 0x20) == 'x' &&
           (ext[2] | 0x20) == 't';
}

std::optional<FoundLog> newest_log(const std::vector<fs::path>& folders) {
    std::optional<FoundLog> kept;
    fs::file_time_type kept_time{};
    for (const auto& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder, ec), end;
        if (ec) continue;
        for (; it != end; it.increment(ec)) {
            // An error while advancing ends this folder but keeps what was found so far.
            if (ec) break;
            const fs::path& path = it->path();
            if (!is_log_name(path.filename().string())) continue;
            std::error_code time_ec;
            const auto time = fs::last_write_time(path, time_ec);
            if (time_ec) continue;
            // The strict comparison is what keeps the first-found log among equal times.
            if (kept && !(time > kept_time)) continue;
            std::error_code size_ec;
            const auto size = fs::file_size(path, size_ec);
            std::string name = path.has_filename()
                                   ? ac_core::unicode::replace_invalid(path.filename().string())
                                   : std::string("the log");
            // A size that cannot be read is stored as 0 instead of dropping the log.
            kept = FoundLog{path, std::move(name), size_ec ? 0 : size};
            kept_time = time;
        }
    }
    return kept;
}

std::optional<GameLog> attach(const FoundLog& log) {
    std::ifstream in(log.path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff length = in.tellg();
    if (length < 0) return std::nullopt;
    // For example, a 100,000-byte log is read from byte 40,000 onward.
    const bool cut = static_cast<std::uintmax_t>(length) > LOG_TAIL_BYTES;
    const std::streamoff from = cut ? length - std::streamoff(LOG_TAIL_BYTES) : 0;
    in.seekg(from);
    std::string bytes(static_cast<std::size_t>(length - from), '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    // A short read, such as from a file shrinking after tellg, refuses the whole log.
    if (in.gcount() != std::streamsize(bytes.size())) return std::nullopt;
    std::string text = ac_core::unicode::replace_invalid(bytes);
    if (cut)
        if (auto nl = text.find('\n'); nl != std::string::npos) text.erase(0, nl + 1);
    if (text.find_first_not_of(" \t\n\r\f\v") == std::string::npos) return std::nullopt;
    return GameLog{log.name, std::move(text)};
}

}  // namespace kerbwright::report
