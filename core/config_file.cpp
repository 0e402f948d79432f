/*
 * Reads, repairs and writes config.json, and finds the program directory. load takes one of three
 * paths. A missing file gets the defaults, written at once. A file that does not parse is copied
 * to the backup and replaced by the defaults. A parsed file is cleaned and saved again only when
 * cleaning changed a value. Saving serialises the record with pretty formatting and replaces the
 * file through write_atomic. app_dir resolves the directory from HOME, falling back to the
 * password database, and from XDG_CONFIG_HOME through HostEnv, so tests can inject both.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "core/atomic_file.hpp"
#include "core/config.hpp"
#include "core/util/unicode.hpp"

namespace ac_core::config {
namespace {

namespace fs = std::filesystem;

// Carries the system's own message together with the numeric code.
Error from_code(const std::error_code& ec) { return Error{ec.message(), ec.value()}; }

Result<std::string> read_text(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail_errno();
    std::string text;
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // errno is kept before close, which may overwrite it.
            const int e = errno;
            ::close(fd);
            return fail_errno(e);
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Invalid UTF-8 is returned as an error, not treated as a broken file, so it is neither backed
    // up nor replaced.
    if (!unicode::valid_utf8(text)) return fail("stream did not contain valid UTF-8");
    return text;
}

Result<AppConfig> parse(std::string_view text, const fs::path& dir) {
    auto v = json::parse(text);
    if (!v) return v.error();
    // The program directory serves as data_path when the file has none.
    return AppConfig::from_json(*v, dir);
}

Result<std::string> dump(const AppConfig& c, bool pretty) {
    auto v = c.to_json();
    if (!v) return v.error();
    return pretty ? json::checked_dump_pretty(*v) : json::checked_dump_compact(*v);
}

Result<AppConfig> save_defaults(const fs::path& dir) {
    AppConfig d = AppConfig::defaults();
    if (auto st = d.save(dir); !st) return st.error();
    return d;
}

// Only a difference in the values counts: the file's spacing, key order and unknown keys do not.
bool same_values(const AppConfig& a, const AppConfig& b) {
    auto x = dump(a, false);
    auto y = dump(b, false);
    // If either dump fails, the records count as different, and load then tries to save.
    return x && y && *x == *y;
}

}  // namespace

Result<AppConfig> AppConfig::load() { return load(app_dir()); }

Result<AppConfig> AppConfig::load(const fs::path& dir) {
    const fs::path file = config_file(dir);
    std::error_code ec;
    // An error here is ignored. If creating the directory failed, the stat or save below reports
    // the failure.
    fs::create_directories(dir, ec);

    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        // Anything but a plain absence may hide a good file; leave it be.
        if (errno != ENOENT) return fail_errno();
        // A missing file returns the defaults only after they have been written successfully.
        return save_defaults(dir);
    }
    auto text = read_text(file);
    if (!text) return text.error();

    // Only a parse or read-record failure leads to the backup. A read failure has already returned
    // above.
    auto stated = parse(*text, dir);
    if (!stated) {
        // Without a copy kept, replacing the broken file would lose the user's settings.
        fs::copy_file(file, backup_file(dir), fs::copy_options::overwrite_existing, ec);
        if (ec) return from_code(ec);
        return save_defaults(dir);
    }
    AppConfig cleaned = *stated;
    cleaned.clean();
    // For example, a file with update_rate 2 is cleaned to 5, the values differ, and the file is
    // rewritten. A file that differs only in spacing is left alone.
    if (same_values(cleaned, *stated)) return cleaned;
    if (auto s = cleaned.save(dir); !s) return s.error();
    return cleaned;
}

Status AppConfig::save() const { return save(app_dir()); }

Status AppConfig::save(const fs::path& dir) const {
    std::error_code ec;
    // Any error from creating the directory is left to write_atomic to report.
    fs::create_directories(dir, ec);
    auto text = dump(*this, true);
    if (!text) return text.error();
    return atomic_file::write_atomic(config_file(dir), *text);
}

HostEnv HostEnv::real() {
    HostEnv env;
    env.var = [](std::string_view name) -> std::optional<std::string> {
        const char* v = std::getenv(std::string(name).c_str());
        if (!v) return std::nullopt;
        return std::string(v);
    };
    env.passwd_home = []() -> std::optional<std::string> {
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        // sysconf may return -1 when it has no limit, and then 16384 bytes are tried first.
        std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
        passwd pw{};
        passwd* found = nullptr;
        int rc;
        // On ERANGE the buffer doubles, stopping once it reaches 1 MiB. Any other result ends the
        // loop.
        while ((rc = ::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found)) == ERANGE &&
               buf.size() < (1u << 20))
            buf.resize(buf.size() * 2);
        if (rc != 0 || !found || !found->pw_dir) return std::nullopt;
        return std::string(found->pw_dir);
    };
    return env;
}

fs::path app_dir() { return app_dir(HostEnv::real()); }

fs::path app_dir(const HostEnv& env) {
    auto non_empty = [](std::optional<std::string> v) {
        // An empty variable counts as unset, so HOME="" falls through to the password database.
        return v && !v->empty() ? v : std::nullopt;
    };
    auto home = env.var ? non_empty(env.var("HOME")) : std::nullopt;
    if (!home && env.passwd_home) home = non_empty(env.passwd_home());
    if (!home) return "./data";
    const auto xdg = env.var ? non_empty(env.var("XDG_CONFIG_HOME")) : std::nullopt;
    // Only an absolute XDG_CONFIG_HOME is used. With HOME=/home/u and XDG_CONFIG_HOME=rel, the
    // result is /home/u/.config/kerbwright.
    const fs::path base = xdg && xdg->front() == '/' ? fs::path(*xdg) : fs::path(*home) / ".config";
    return base / "kerbwright";
}

}  // namespace ac_core::config
