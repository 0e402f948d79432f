/*
 * Tests the update pieces against a local HTTP server. It covers version and digest comparison,
 * manifest parsing, and the check that fetches the manifest. It also covers the Published holder
 * that runs the check on a thread, the install that downloads, verifies and swaps the program, the
 * background Installer, and restart. The server records each request, so tests can check the path
 * and headers asked for, and that refused downloads made no request. The Install fixture writes an
 * executable "old build" into a temporary folder. Every failing install must leave that file as it
 * was, with no downloading or previous file beside it.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "core/loopback_server.hpp"
#include "src/note.hpp"
#include "src/update/check.hpp"
#include "src/update/install.hpp"
#include "src/temp_dir.hpp"

namespace kerbwright::update {
namespace {

using kw_test::HttpReply;
using kw_test::HttpRequest;
using kw_test::LoopbackServer;

// Expected digest of the three-byte body "abc" that the servers below return.
constexpr std::string_view ABC_SHA256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";

TEST(UpdateManifest, versions_compare_by_their_three_numbers) {
    const struct {
        std::string_view published;
        bool newer;
    } cases[] = {
        {"v0.6.0-beta", true}, {"0.5.2", false}, {"0.5.10", true}, {"0.5.1", false},
        {" 1.0 ", true},       {"V9.0.0", false}, {"0.5.2.9", false}, {"0.x.3", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_newer(c.published, "0.5.2"), c.newer) << c.published;
    EXPECT_EQ(version_triple("1.2"), (std::array<std::uint32_t, 3>{1, 2, 0}));
    // A leading + is accepted, and a part too large for 32 bits reads as 0, so the triple is {1,
    // 0, 3}.
    EXPECT_EQ(version_triple("+1.99999999999.3"), (std::array<std::uint32_t, 3>{1, 0, 3}));
}

TEST(UpdateManifest, published_digest_matches_regardless_of_case_and_blanks) {
    const std::string upper = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD";
    EXPECT_TRUE(same_digest(upper, ABC_SHA256));
    EXPECT_TRUE(same_digest(std::string(ABC_SHA256) + "\n", ABC_SHA256));
    // Case and a trailing newline are ignored, but a shorter or differing string is not a match.
    EXPECT_FALSE(same_digest(ABC_SHA256.substr(1), ABC_SHA256));
    EXPECT_FALSE(same_digest(std::string(63, 'a') + "b", std::string(64, 'a')));
}

TEST(UpdateManifest, records_are_read_by_field_name) {
    // The unknown field extra is ignored, null counts as an absent download, and missing notes
    // read as empty.
    auto m = Manifest::parse(R"({"version":"0.6.0","linux":{"url":"https://x/kw","sha256":"ab","size":7},
                                 "windows":null,"extra":1})");
    ASSERT_TRUE(m) << m.message();
    ASSERT_TRUE(m->for_linux);
    EXPECT_EQ(m->for_linux->size, 7u);
    EXPECT_EQ(m->notes, "");
    EXPECT_FALSE(m->for_windows);
    const struct {
        std::string_view text, error;
    } broken[] = {
        {"[]", "invalid type: sequence, expected struct Manifest"},
        {R"({"notes":"x"})", "missing field `version`"},
        {R"({"version":"1","version":"2"})", "duplicate field `version`"},
        {R"({"version":"1","linux":3})", "invalid type: integer `3`, expected struct Download"},
    };
    for (const auto& b : broken) {
        auto r = Manifest::parse(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_NE(r.message().find(b.error), std::string::npos) << r.message();
    }
}

CheckOptions at(const LoopbackServer& server) {
    CheckOptions o;
    // The base is the server root. The running version 0.5.2 is what the User-Agent header is
    // checked to carry.
    o.base = server.url("");
    o.running = "0.5.2";
    o.timeout = std::chrono::milliseconds(1500);
    return o;
}

TEST(UpdateCheck, only_a_newer_build_with_a_linux_download_is_kept) {
    const struct {
        std::string body;
        int kind;  // 0 failure, 1 nothing newer, 2 newer
    } cases[] = {
        {R"({"version":"0.6.0","notes":"faster","linux":{"url":"https://x","sha256":"a"}})", 2},
        {R"({"version":"0.6.0","linux":null})", 1},
        {R"({"version":"0.5.2","linux":{"url":"https://x","sha256":"a"}})", 1},
        {R"({"version":7})", 0},
    };
    for (const auto& c : cases) {
        // A newer version without a linux download counts as nothing newer, as does the same
        // version. A version that is not a string is a failure.
        LoopbackServer server([&](const HttpRequest&) { return HttpReply{200, c.body}; });
        // stderr is captured and thrown away, which keeps the check's output out of the test log.
        testing::internal::CaptureStderr();
        auto result = check(at(server));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(int(result.index()), c.kind) << c.body;
        // The manifest is fetched from /download/kerbwright.json under base.
        EXPECT_EQ(server.requests().at(0).target, "/download/kerbwright.json");
        EXPECT_EQ(server.requests().at(0).header("User-Agent"), "Kerbwright/0.5.2");
    }
}

TEST(UpdateCheck, every_failure_is_noted_with_its_reason) {
    HttpReply cut{200, "{\"version\""};
    // The stated length promises 500 bytes but fewer arrive, so reading the body fails.
    cut.content_length = 500;
    HttpReply slow{200, "{}"};
    // A 3000 ms delay exceeds the 1500 ms timeout set by at().
    slow.delay = std::chrono::milliseconds(3000);
    HttpReply gone;
    // The server closes the connection without replying.
    gone.hang_up = true;
    const struct {
        HttpReply reply;
        std::string starts;
    } cases[] = {
        {{500, ""}, "the site answered 500 Internal Server Error"},
        {{404, ""}, "the site answered 404 Not Found"},
        {{200, "not json"}, "the update manifest is not readable: "},
        {cut, "could not read the answer: "},
        {slow, "could not reach 127.0.0.1: "},
        {gone, "could not reach 127.0.0.1: "},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&](const HttpRequest&) { return c.reply; });
        testing::internal::CaptureStderr();
        auto result = check(at(server));
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(result.index(), 0u) << c.starts;
        EXPECT_TRUE(std::get<std::string>(result).starts_with(c.starts)) << std::get<std::string>(result);
        // Each failure is also appended to the note log under this prefix.
        EXPECT_EQ(note::everything().back(), "! The update check did not answer: " + std::get<std::string>(result));
    }
}

TEST(UpdateCheck, the_launcher_gets_the_manifest_once_the_thread_has_it) {
    LoopbackServer server([](const HttpRequest&) {
        return HttpReply{200, R"({"version":"0.7.1","linux":{"url":"https://x","sha256":"a"}})"};
    });
    launcher::Published published;
    const auto options = at(server);
    // The first call starts the fetch. The loop waits up to 2 s for settled, and the second call
    // then returns the held manifest without a new request.
    published(options);
    for (int i = 0; i < 400 && !published.settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    auto held = published(options);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->version, "0.7.1");
    EXPECT_EQ(server.requests().size(), 1u);  // once per run
}

// A program folder with a "running" build in it.
class Install : public ::testing::Test {
protected:
    void SetUp() override {
        program = dir.path() / "kerbwright";
        // The file is given mode 0755 so the install test can check that the new build keeps it.
        kwtest::write_text(program, "old build");
        ::chmod(program.c_str(), 0755);
    }
    Policy policy() const {
        Policy p;
        p.program = program;
        // Without plain_loopback only https is fetched, as the https test shows.
        p.plain_loopback = true;
        p.timeout = std::chrono::milliseconds(1500);
        return p;
    }
    Download from(const LoopbackServer& server, std::string sha = std::string(ABC_SHA256)) {
        // Size 0 leaves the download unsized, so longest_unsized caps it instead.
        return Download{server.url("/kw"), std::move(sha), 0};
    }
    void expect_untouched() {
        EXPECT_EQ(kwtest::read_text(program), "old build");
        // beside(program, name) names the sibling file used while downloading and the one that
        // keeps the old build.
        EXPECT_FALSE(std::filesystem::exists(beside(program, "downloading")));
        EXPECT_FALSE(std::filesystem::exists(beside(program, "previous")));
    }
    kwtest::TempDir dir;
    std::filesystem::path program;
};

TEST_F(Install, a_checked_build_replaces_the_program_and_the_old_one_stays_beside_it) {
    LoopbackServer server([](const HttpRequest&) { return HttpReply{200, "abc"}; });
    // Upper case with a trailing newline still matches the digest of the body abc.
    const std::string published = "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD\n";
    const Outcome out = install(from(server, published), policy());
    ASSERT_TRUE(out.installed) << out.text;
    EXPECT_EQ(out.text, "installed (" + program.string() + ") — restarting");
    EXPECT_EQ(kwtest::read_text(program), "abc");
    EXPECT_EQ(kwtest::read_text(beside(program, "previous")), "old build");
    EXPECT_FALSE(std::filesystem::exists(beside(program, "downloading")));
    struct stat st {};
    ASSERT_EQ(::stat(program.c_str(), &st), 0);
    // The new program keeps the old program's 0755 mode.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

TEST_F(Install, a_failed_install_leaves_the_program_as_it_was) {
    HttpReply cut{200, "ab"};
    cut.content_length = 3;
    HttpReply gone;
    gone.hang_up = true;
    const struct {
        HttpReply reply;
        std::uint64_t size;
        std::string starts;
    } cases[] = {
        {{404, "no such build"}, 0, "the download answered 404 Not Found"},
        {{200, "abd"}, 0, "the download does not match its checksum — expected " + std::string(ABC_SHA256) + ", got "},
        {cut, 0, "the download stopped part way: "},
        {gone, 0, "could not reach the download: "},
        {{200, "abc"}, 2, "the download is larger than the 2 bytes it may be"},
    };
    for (const auto& c : cases) {
        LoopbackServer server([&](const HttpRequest&) { return c.reply; });
        Download d = from(server);
        d.size = c.size;
        const Outcome out = install(d, policy());
        EXPECT_FALSE(out.installed);
        EXPECT_TRUE(out.text.starts_with(c.starts)) << out.text;
        expect_untouched();
    }
}

TEST_F(Install, an_unsized_download_is_capped_too) {
    LoopbackServer server([](const HttpRequest&) { return HttpReply{200, std::string(5000, 'x')}; });
    Policy p = policy();
    // With no stated size, longest_unsized caps the body, and 5000 bytes exceed 4096.
    p.longest_unsized = 4096;
    const Outcome out = install(from(server), p);
    EXPECT_EQ(out.text, "the download is larger than the 4096 bytes it may be");
    expect_untouched();
}

TEST_F(Install, only_https_is_fetched_unless_loopback_is_allowed) {
    LoopbackServer server([](const HttpRequest&) { return HttpReply{200, "abc"}; });
    Policy p = policy();
    p.plain_loopback = false;
    const Outcome out = install(from(server), p);
    EXPECT_TRUE(out.text.starts_with("the download is not offered over https: ")) << out.text;
    // The plain http URL is refused before any request, because loopback is not allowed.
    EXPECT_TRUE(server.requests().empty());
    p.plain_loopback = true;
    // Plain http to a host that is not loopback stays refused even with plain_loopback.
    Download elsewhere{"http://localhost.example/kw", std::string(ABC_SHA256), 0};
    EXPECT_FALSE(install(elsewhere, p).installed);
    expect_untouched();
}

TEST_F(Install, a_link_planted_at_the_download_name_is_not_written_through) {
    const auto victim = dir.path() / "victim";
    kwtest::write_text(victim, "keep me");
    // A symlink at the downloading name points to another file. The install must replace the link
    // rather than write into its target.
    std::filesystem::create_symlink(victim, beside(program, "downloading"));
    LoopbackServer server([](const HttpRequest&) { return HttpReply{200, "abc"}; });
    const Outcome out = install(from(server), policy());
    EXPECT_TRUE(out.installed) << out.text;
    EXPECT_EQ(kwtest::read_text(victim), "keep me");
    EXPECT_EQ(kwtest::read_text(program), "abc");
}

TEST_F(Install, the_installer_reports_through_its_slot_and_ends_busy) {
    LoopbackServer server([](const HttpRequest&) { return HttpReply{404, ""}; });
    launcher::Installer installer;
    // start runs the install on another thread. busy stays true until it ends, and outcome then
    // holds its result.
    installer.start(from(server), policy());
    for (int i = 0; i < 400 && installer.busy; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(installer.busy);
    auto said = installer.outcome();
    ASSERT_TRUE(said);
    EXPECT_EQ(said->text, "the download answered 404 Not Found");
}

TEST(UpdateRestart, a_program_that_is_not_there_cannot_be_started) {
    auto status = restart("/nonexistent/kerbwright");
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.message().starts_with("could not start /nonexistent/kerbwright: ")) << status.message();
    EXPECT_TRUE(program_at_start());
}

}  // namespace
}  // namespace kerbwright::update
