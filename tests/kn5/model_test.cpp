/*
 * Tests kn5::model::parse on files built with Kn5Builder. Versions 5 and 6 must read alike. Bad
 * headers, early ends, unknown nodes and oversized counts must fail with a Failure that says what
 * and where. Trailing bytes are ignored, invalid UTF-8 in names becomes U+FFFD, and marker lookup
 * ignores case. The last test covers kn5::models_by_size, which lists the model files of a folder.
 */
#include "kn5/model.hpp"

#include <gtest/gtest.h>

#include "support/kn5_builder.hpp"
#include "support/temp_dir.hpp"

namespace {

using kn5::reader::Failure;
using kwtest::Kn5Builder;

// Two textures (one empty), two materials, a ROOT transform at (1,2,3) with two children, and the
// meshes BODY and SKIN.
std::vector<std::uint8_t> sample(std::uint32_t version) {
    Kn5Builder b(version);
    b.texture("a.dds", 10).texture("b.dds", 0).material("m", 2, 1).material("n", 0, 0);
    b.transform("ROOT", 2, 1, 2, 3);
    b.mesh("BODY", 0, {{1, 2, 3}, {4, 5, 6}}, {0, 1, 0});
    b.mesh("SKIN", 0, {{7, 8, 9}}, {}, true);
    return b.bytes();
}

TEST(Kn5Model, version_six_reads_like_version_five) {
    for (std::uint32_t v : {5u, 6u}) {
        auto m = kn5::model::parse(sample(v));
        ASSERT_TRUE(m) << v;
        ASSERT_EQ(m->meshes.size(), 2u);
        EXPECT_EQ(m->meshes[0].name, "BODY");
        ASSERT_EQ(m->meshes[0].points.size(), 2u);
        // BODY's second point is (4,5,6).
        EXPECT_EQ(m->meshes[0].points[1].z, 6.0f);
        EXPECT_EQ(m->meshes[1].points[0].x, 7.0f);
        ASSERT_EQ(m->markers.size(), 1u);
        EXPECT_EQ(m->markers[0].name, "ROOT");
        EXPECT_EQ(m->markers[0].y, 2.0f);
    }
}

TEST(Kn5Model, wrong_magic_or_version_fails) {
    // Only 5 and 6 are accepted; the versions on either side fail as BadHeader.
    for (std::uint32_t v : {4u, 7u}) {
        auto m = kn5::model::parse(Kn5Builder(v).bytes());
        ASSERT_FALSE(m);
        EXPECT_EQ(m.error().what, Failure::BadHeader);
    }
    auto bytes = sample(5);
    bytes[0] = 'x';
    EXPECT_FALSE(kn5::model::parse(bytes));
    // Three bytes are too few even for the magic.
    EXPECT_FALSE(kn5::model::parse(std::vector<std::uint8_t>{'s', 'c', '6'}));
}

TEST(Kn5Model, tree_ending_early_reports_where_and_what) {
    Kn5Builder b;
    b.transform("ROOT", 2);  // announces two children, gives one
    b.transform("A", 0);
    auto bytes = b.bytes();
    auto m = kn5::model::parse(bytes);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().what, Failure::EndOfData);
    // The reader stops at the end of the data, wanting the 4-byte kind of the missing second child
    // with 0 bytes left.
    EXPECT_EQ(m.error().offset, bytes.size());
    EXPECT_EQ(m.error().wanted, 4u);
    EXPECT_EQ(m.error().left, 0u);
}

TEST(Kn5Model, every_truncation_fails_without_crashing) {
    auto bytes = sample(6);
    // Every proper prefix, the empty one included, must fail.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        EXPECT_FALSE(kn5::model::parse(cut)) << n;
    }
}

TEST(Kn5Model, trailing_bytes_are_ignored) {
    auto bytes = sample(5);
    bytes.insert(bytes.end(), 100, 0xAB);
    EXPECT_TRUE(kn5::model::parse(bytes));
}

TEST(Kn5Model, unknown_kind_names_kind_and_offset) {
    Kn5Builder b;
    b.transform("ROOT", 1);
    // The offset is taken before the unknown node, so the error must point at that node's start.
    auto at = b.bytes().size();
    b.node_bytes().u32(4).text("X").u32(0).u8(0);
    auto m = kn5::model::parse(b.bytes());
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().what, Failure::UnknownKind);
    EXPECT_EQ(m.error().kind, 4u);
    EXPECT_EQ(m.error().offset, at);
}

TEST(Kn5Model, invalid_utf8_name_and_case_blind_marker) {
    Kn5Builder b;
    b.transform("WHEEL_LF_X", 2, 9, 9, 9);
    b.transform("wheel_lf", 0, 1, 2, 3);
    b.transform(std::string("A\xFF") + "B", 0);
    auto m = kn5::model::parse(b.bytes());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->markers[2].name, "A\xEF\xBF\xBD" "B");
    // WHEEL_LF finds wheel_lf whatever its case and skips the longer WHEEL_LF_X; WHEEL matches
    // nothing, so names are compared whole.
    auto p = m->marker("WHEEL_LF");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->x, 1.0f);
    EXPECT_FALSE(m->marker("WHEEL"));
}

TEST(Kn5Model, huge_counts_fail_without_reserving) {
    // A vertex count of 4 billion with no bytes behind it, and a huge blob length.
    Kn5Builder b;
    // A mesh node claiming 0xFFFFFFFF vertices with nothing behind it must fail with EndOfData,
    // not try to reserve billions of entries.
    b.node_bytes().u32(2).text("M").u32(0).u8(0).zeros(3).u32(0xFFFFFFFF);
    auto m = kn5::model::parse(b.bytes());
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().what, Failure::EndOfData);
    kwtest::Bytes t;
    // One texture named t, declared 16777217 bytes long and followed by that many zeros; then a
    // zero count and a bare root node.
    t.raw("sc6969").u32(5).u32(1).u32(0).text("t").u32(16777217);
    t.zeros(16777217).u32(0);
    kwtest::Bytes n;
    n.u32(1).text("R").u32(0).u8(0).zeros(64);
    t.append(n.data());
    EXPECT_TRUE(kn5::model::parse(t.data())) << "the library steps over a long blob";
}

TEST(Kn5Model, listing_puts_collider_last_and_smaller_first) {
    kwtest::TempDir dir;
    auto put = [&](const char* name, std::size_t size) {
        kwtest::write_file(dir / name, std::vector<std::uint8_t>(size, 0));
    };
    put("collider.kn5", 2000);
    put("full.kn5", 3000);
    put("lod.kn5", 200);
    put("UPPER.KN5", 10);
    put(".kn5", 5);
    put("notes.txt", 1);
    // A directory named like a model must not be listed.
    std::filesystem::create_directories(dir / "folder.kn5");
    auto names = [](const std::vector<std::filesystem::path>& ps) {
        std::vector<std::string> out;
        for (auto& p : ps) out.push_back(p.filename().string());
        return out;
    };
    // By default only lower-case .kn5 names with a stem are listed, smallest first and collider
    // last, even though collider is smaller than full.
    EXPECT_EQ(names(kn5::models_by_size(dir.path())),
              (std::vector<std::string>{"lod.kn5", "full.kn5", "collider.kn5"}));
    // With the flag set, UPPER.KN5 is listed too; .kn5 and notes.txt stay out.
    EXPECT_EQ(names(kn5::models_by_size(dir.path(), true)),
              (std::vector<std::string>{"UPPER.KN5", "lod.kn5", "full.kn5", "collider.kn5"}));
    // A missing folder gives an empty list.
    EXPECT_TRUE(kn5::models_by_size(dir / "missing").empty());
}

}  // namespace
