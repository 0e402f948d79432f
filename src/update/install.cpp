/*
 * Replaces the program file with a downloaded build and restarts it later. install_at refuses
 * non-https addresses and creates a fresh ".downloading" file beside the program, streaming the
 * body into it while hashing. Only after the digest matches does it make the file executable, sync
 * and close it, keep the running build as ".previous" and rename the new file over the program.
 * Installer::start runs install on a thread and publishes the outcome under its mutex.
 */
#include "src/update/install.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fmt/format.h>

#include "core/net.hpp"
#include "src/crashed.hpp"
#include "src/update/digest.hpp"

extern char** environ;

namespace kerbwright::update {

namespace fs = std::filesystem;

namespace {

std::string errno_text(int e) { return std::generic_category().message(e); }

// A path between double quotes with quotes, backslashes and control characters escaped.
std::string quoted(const fs::path& path) {
    std::string out = "\"";
    for (unsigned char c : path.string()) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7f) {
            out += fmt::format("\\u{{{:x}}}", c);
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

std::string_view detail(std::string_view sentence) {
    while (!sentence.empty() && (sentence.back() == '.' || sentence.back() == ' '))
        sentence.remove_suffix(1);
    return sentence;
}

bool allowed_address(std::string_view url, const Policy& policy) {
    if (url.starts_with("https://")) return true;
    return policy.plain_loopback && url.starts_with("http://127.0.0.1:") ;
}

// The download file, removed again unless it was put in place.
struct Temporary {
    fs::path path;
    int fd = -1;
    bool kept = false;
    ~Temporary() {
        if (fd >= 0) ::close(fd);
        // Any early return from install_at thus removes a partial or unchecked download.
        if (!kept) ::unlink(path.c_str());
    }
};

bool write_all(int fd, std::string_view piece) {
    while (!piece.empty()) {
        const ssize_t n = ::write(fd, piece.data(), piece.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        piece.remove_prefix(std::size_t(n));
    }
    return true;
}

// What the streamed body did.
struct Received {
    std::uint64_t bytes = 0;
    bool too_long = false;
    int write_errno = 0;
};

ac_core::Status fetch_into(const Download& download, const Policy& policy, Temporary& file,
                           Digesting& hashing) {
    auto http = client(policy.timeout);
    if (!http) return http.error();
    // A published size is the cap, else the policy's cap for unsized downloads; a size of 0 means
    // none was given, which gives 512 MiB by default.
    const std::uint64_t limit = download.size ? download.size : policy.longest_unsized;
    Received got;
    long answered = 0;
    auto answer = http->get_streamed(
        download.url,
        [&](std::string_view piece) {
            // Sets the flag and returns false, which stops the stream; exactly limit bytes is
            // still accepted.
            if (got.bytes + piece.size() > limit) return !(got.too_long = true);
            // Keeps errno, or EIO when errno is 0, and returns false through the comma expression.
            if (!write_all(file.fd, piece)) return (got.write_errno = errno ? errno : EIO), false;
            hashing.add(piece);
            got.bytes += piece.size();
            return true;
        },
        &answered);
    using ac_core::fail;
    // The callback's own reasons are checked before the transfer result so the message names what
    // stopped it.
    if (got.too_long) return fail(fmt::format("the download is larger than the {} bytes it may be", limit));
    if (got.write_errno)
        return fail(fmt::format("could not write {}: {}", quoted(file.path), errno_text(got.write_errno)));
    if (!answer && answered != 0)
        return fail(fmt::format("the download stopped part way: {}", detail(answer.message())));
    if (!answer) return fail(fmt::format("could not reach the download: {}", detail(answer.message())));
    if (!answer->success()) return fail(fmt::format("the download answered {}", status_text(answer->status)));
    return {};
}

// The running build under the previous-build name, by a hard link (a copy where links are not
// possible), so the program path is never without a build.
ac_core::Status keep_previous(const fs::path& program) {
    std::error_code ec;
    // A first install with nothing at the program path has nothing to keep.
    if (!fs::exists(program, ec)) return {};
    const fs::path previous = beside(program, "previous");
    const fs::path writing = beside(program, "previous-writing");
    fs::remove(writing, ec);
    // The link leaves the program path untouched; copy_file covers file systems where hard links
    // fail.
    if (::link(program.c_str(), writing.c_str()) != 0) {
        fs::copy_file(program, writing, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fs::remove(writing, ec);
            return ac_core::fail(fmt::format("could not keep the running build as {}: {}",
                                             quoted(previous), ec.message()));
        }
    }
    // The rename replaces any earlier previous build in one step, so the previous name never
    // points at half a file.
    fs::rename(writing, previous, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(writing, ignored);
        return ac_core::fail(fmt::format("could not keep the running build as {}: {}",
                                         quoted(previous), ec.message()));
    }
    return {};
}

void sync_folder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

Outcome failed(std::string text) { return Outcome{false, std::move(text)}; }

Outcome install_at(const fs::path& program, const Download& download, const Policy& policy) {
    if (!allowed_address(download.url, policy))
        return failed(fmt::format("the download is not offered over https: {}", download.url));
    Temporary file{beside(program, "downloading")};
    ::unlink(file.path.c_str());  // a leftover of an install that was cut short
    // O_EXCL and O_NOFOLLOW make open fail rather than write through anything that reappeared at
    // the path; 0700 keeps the file owner-only until it is checked.
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0700);
    if (file.fd < 0) return failed(fmt::format("could not write {}: {}", quoted(file.path), errno_text(errno)));
    Digesting hashing;
    if (auto got = ac_core::net::run([&] { return fetch_into(download, policy, file, hashing); }); !got)
        return failed(got.message());
    const std::string digest = hashing.text();
    if (!same_digest(download.sha256, digest))
        return failed(fmt::format("the download does not match its checksum — expected {}, got {}",
                                  download.sha256, digest));
    // Only a build whose digest matched is made readable and executable by all.
    if (::fchmod(file.fd, 0755) != 0)
        return failed(fmt::format("could not make the new build executable: {}", errno_text(errno)));
    // The data must reach the disk before the rename makes the program name point at it.
    if (::fsync(file.fd) != 0)
        return failed(fmt::format("could not write {}: {}", quoted(file.path), errno_text(errno)));
    // Taking the descriptor out of file stops its destructor closing it a second time.
    const int fd = std::exchange(file.fd, -1);
    if (::close(fd) != 0)
        return failed(fmt::format("could not write {}: {}", quoted(file.path), errno_text(errno)));
    if (auto kept = keep_previous(program); !kept) return failed(kept.message());
    if (::rename(file.path.c_str(), program.c_str()) != 0)
        return failed(fmt::format("could not put the new build in place: {}", errno_text(errno)));
    // Marks the download as used so the destructor leaves its path alone.
    file.kept = true;
    // Syncing the folder makes the rename itself durable; a bare file name has an empty parent,
    // hence ".".
    sync_folder(program.parent_path().empty() ? fs::path(".") : program.parent_path());
    return Outcome{true, fmt::format("installed ({}) — restarting", program.string())};
}

}  // namespace

const ac_core::Result<fs::path>& program_at_start() {
    // A function-local static, so the link is read once, thread-safely, and a failure is kept and
    // returned on every call too.
    static const ac_core::Result<fs::path> path = []() -> ac_core::Result<fs::path> {
        std::error_code ec;
        fs::path p = fs::read_symlink("/proc/self/exe", ec);
        if (ec) return ac_core::fail(fmt::format("cannot tell where this program is: {}", ec.message()));
        return p;
    }();
    return path;
}

fs::path beside(const fs::path& program, std::string_view extension) {
    fs::path p = program;
    // replace_extension adds the dot: "/opt/kw/kerbwright" gives "/opt/kw/kerbwright.previous",
    // and "kw.bin" gives "kw.previous".
    p.replace_extension(std::string(extension));
    return p;
}

Outcome install(const Download& download, const Policy& policy) {
    try {
        // A path given in the policy skips the /proc lookup.
        if (policy.program) return install_at(*policy.program, download, policy);
        const auto& program = program_at_start();
        if (!program) return failed(program.message());
        return install_at(*program, download, policy);
    } catch (const std::exception& e) {
        return failed(fmt::format("the install stopped: {}", e.what()));
    }
}

ac_core::Status restart(const fs::path& program) {
    const std::string path = program.string();
    char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns its error number rather than setting errno, hence errno_text(rc); the
    // child inherits this environment and is never waited for.
    if (int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ); rc != 0)
        return ac_core::fail(fmt::format("could not start {}: {}", path, errno_text(rc)));
    return {};
}

ac_core::Status restart_if_updated() {
    if (!RESTART) return {};
    const auto& program = program_at_start();
    if (!program) return program.error();
    return restart(*program);
}

}  // namespace kerbwright::update

namespace kerbwright::launcher {

Installer INSTALLER;

std::optional<update::Outcome> Installer::outcome() {
    std::lock_guard lock(mutex);
    return said;
}

void Installer::start(update::Download download, update::Policy policy) {
    // Set before the thread starts so the notice shows the download as busy from this call on.
    busy = true;
    auto finish = [this](update::Outcome outcome) {
        // The new build is in place: it starts after the window closes, however it is closed.
        if (outcome.installed) update::RESTART = true;
        {
            std::lock_guard lock(mutex);
            // said is stored before busy is cleared, so a reader that sees busy false finds the
            // outcome already there.
            said = std::move(outcome);
        }
        busy = false;
    };
    auto body = [download = std::move(download), policy = std::move(policy), finish] {
        finish(update::install(download, policy));
    };
    try {
        if (spawner)
            spawner(std::move(body));
        else
            crashed::spawn("update-fetch", std::move(body)).detach();
    } catch (const std::exception& e) {
        // When no thread starts, finish runs here, clearing busy and storing the failure.
        finish(update::Outcome{false, fmt::format("could not start the download: {}", e.what())});
    }
}

}  // namespace kerbwright::launcher
