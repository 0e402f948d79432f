/*
 * Checks the car-shape cache. `car_shape` derives an outline from a .kn5 model in a car folder and
 * stores it as a JSON entry under app/car_shapes, in a file named by `cache::file_name`. Each
 * entry records the model's path, byte size and modification time. A later call reuses the entry
 * while those still match, even if the contents differ. `cache::read` rejects entries that are
 * damaged, of an older format, or whose model has gone. The models come from the `kwtest::car`
 * fixture.
 */
#include "src/carmodel/cache.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "src/carmodel/car_shape.hpp"
#include "src/carmodel/car_fixture.hpp"
#include "support/temp_dir.hpp"

namespace {

namespace cache = kerbwright::carmodel::cache;
using kerbwright::carmodel::car_shape;
using kwtest::CarSpec;
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets the file's modification time to a whole number of Unix seconds, so a stamp can be repeated
// exactly.
void set_mtime(const fs::path& p, std::int64_t seconds) {
    fs::last_write_time(p, fs::file_time_type::clock::from_sys(
                               std::chrono::sys_seconds(std::chrono::seconds(seconds))));
}

class Cache : public ::testing::Test {
protected:
    kwtest::TempDir dir;
    fs::path car = dir / "cars" / "ks_car";
    fs::path app = dir / "app";
    // The entry's path depends only on the car id, through `file_name`.
    fs::path entry() const { return app / "car_shapes" / cache::file_name("ks_car"); }
    // 2000 extra floor vertices make this model count as detailed.
    const CarSpec detailed{.padding = 2000};
};

TEST(CacheNames, tidy_and_distinct_files) {
    // Spaces and dashes become underscores, while letters, digits and underscores stay.
    EXPECT_EQ(cache::tidy("my car-2"), "my_car_2");
    EXPECT_EQ(cache::tidy("ks_Ferrari_488"), "ks_Ferrari_488");
    // Each of the two two-byte sequences becomes a single underscore.
    EXPECT_EQ(cache::tidy("\xC3\xA9t\xC3\xA9"), "_t_");
    // Ids that tidy alike still get different file names. The name starts with the tidied id and a
    // dash, so some further part tells them apart.
    EXPECT_NE(cache::file_name("a-b"), cache::file_name("a_b"));
    EXPECT_EQ(cache::file_name("a-b").rfind("a_b-", 0), 0u);
    EXPECT_EQ(cache::file_name("../x").find('/'), std::string::npos);
}

TEST_F(Cache, derived_once_then_reused_until_the_model_changes) {
    kwtest::write_file(car / "main.kn5", kwtest::car(detailed));
    set_mtime(car / "main.kn5", 1700000000);
    auto first = car_shape("ks_car", car, app);
    ASSERT_TRUE(first);
    ASSERT_TRUE(fs::exists(entry()));
    std::string text = slurp(entry());
    // Entries are written compactly: format 2 first, then the model file, with no spaces anywhere.
    EXPECT_EQ(text.rfind("{\"format\":2,\"file\":", 0), 0u) << text.substr(0, 80);
    EXPECT_EQ(text.find(' '), std::string::npos);

    // Same stamp: the cache answers, even though the model now reads differently.
    auto same_size = kwtest::car({.length = 4.0f, .padding = 2000});
    // Only the contents differ, because the sizes are asserted equal. So the stamp of size plus
    // modification time is unchanged, and the stale entry is still used.
    ASSERT_EQ(same_size.size(), kwtest::car(detailed).size());
    kwtest::write_file(car / "main.kn5", same_size);
    set_mtime(car / "main.kn5", 1700000000);
    EXPECT_FLOAT_EQ(car_shape("ks_car", car, app)->length_m, first->length_m);

    // A new modification time makes the entry stale.
    set_mtime(car / "main.kn5", 1700000005);
    // With only the time moved on by 5 s, the model is read again and the new 4.0 m length shows.
    EXPECT_FLOAT_EQ(car_shape("ks_car", car, app)->length_m, 4.0f);
}

TEST_F(Cache, entry_round_trips) {
    kwtest::write_file(car / "main.kn5", kwtest::car(detailed));
    auto s = car_shape("ks_car", car, app);
    ASSERT_TRUE(s);
    auto back = cache::read(app, "ks_car");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->outline.size(), s->outline.size());
    EXPECT_EQ(back->sections.size(), s->sections.size());
    EXPECT_EQ(back->wheels, s->wheels);
    EXPECT_EQ(back->source, "main.kn5");
    // "ks-car" tidies to "ks_car" but has its own file name, so it finds no entry.
    EXPECT_FALSE(cache::read(app, "ks-car")) << "another id that tidies alike";
}

TEST_F(Cache, damaged_or_outdated_entries_are_ignored) {
    kwtest::write_file(car / "main.kn5", kwtest::car(detailed));
    ASSERT_TRUE(car_shape("ks_car", car, app));
    auto stamp = cache::stamp(car / "main.kn5");
    ASSERT_TRUE(stamp);
    // `head` is a valid entry prefix for the current model, so each case varies only the shape
    // part, or the format in the fifth case.
    std::string head = "{\"format\":2,\"file\":\"" + (car / "main.kn5").string() +
                       "\",\"bytes\":" + std::to_string(stamp->bytes) +
                       ",\"modified\":" + std::to_string(stamp->modified) + ",\"shape\":";
    const std::string outline = "\"outline\":[[1,2],[3,4]]";
    struct Case {
        std::string text;
        bool readable;
    };
    // A readable entry needs a source. Three wheels, a repeated key, format 1 or a cut-off text
    // are each rejected.
    const std::vector<Case> cases{
        {head + "{" + outline + ",\"length_m\":4,\"width_m\":2,\"height_m\":1,\"source\":\"m\"}}", true},
        {head + "{" + outline + ",\"length_m\":4,\"width_m\":2,\"height_m\":1}}", false},
        {head + "{" + outline + ",\"length_m\":4,\"width_m\":2,\"height_m\":1,\"source\":\"m\","
                "\"wheels\":[{\"at\":[0,0]},{\"at\":[0,0]},{\"at\":[0,0]}]}}", false},
        {head + "{" + outline + ",\"length_m\":4,\"length_m\":4,\"width_m\":2,\"height_m\":1,"
                "\"source\":\"m\"}}", false},
        {"{\"format\":1" + head.substr(11) + "{" + outline +
             ",\"length_m\":4,\"width_m\":2,\"height_m\":1,\"source\":\"m\"}}", false},
        {head.substr(0, 30), false},
    };
    for (const auto& c : cases) {
        kwtest::write_file(entry(), c.text);
        auto got = cache::read(app, "ks_car");
        EXPECT_EQ(got.has_value(), c.readable) << c.text;
        if (got) {
            // The readable entry has no sections or wheels, so they read back empty and absent.
            EXPECT_TRUE(got->sections.empty());
            EXPECT_FALSE(got->wheels);
        }
    }
    // An entry whose model has gone is stale, even with other models in the folder.
    fs::rename(car / "main.kn5", car / "other.kn5");
    kwtest::write_file(entry(), cases[0].text);
    EXPECT_FALSE(cache::read(app, "ks_car"));
}

// With two models, the one with more vertices and wheels wins. A file larger than `largest_file`
// is skipped, so the smaller model is chosen instead.
TEST_F(Cache, search_prefers_a_detailed_model_with_wheels) {
    kwtest::write_file(car / "a.kn5", kwtest::car({}));  // few vertices
    auto big = kwtest::car({.length = 4.6f, .padding = 8000});
    kwtest::write_file(car / "b.kn5", big);
    auto s = car_shape("ks_car", car, app);
    ASSERT_TRUE(s);
    EXPECT_FLOAT_EQ(s->length_m, 4.6f);
    EXPECT_EQ(s->source, "b.kn5");

    // Removing the cache forces the shape to be derived again, rather than read back from b.kn5's
    // entry.
    fs::remove_all(app);
    big.resize(kerbwright::carmodel::largest_file + 1);
    kwtest::write_file(car / "b.kn5", big);
    auto small = car_shape("ks_car", car, app);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->source, "a.kn5");
}

TEST_F(Cache, no_models_no_shape_and_no_entry) {
    // A file that cannot be read as a model yields no shape and writes no entry. A folder that
    // does not exist also yields none.
    kwtest::write_file(car / "junk.kn5", "not a model");
    EXPECT_FALSE(car_shape("ks_car", car, app));
    EXPECT_FALSE(fs::exists(entry()));
    EXPECT_FALSE(car_shape("ks_car", dir / "missing", app));
}

}  // namespace
