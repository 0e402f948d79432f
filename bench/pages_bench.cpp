// One poll of each game's source: three page copies and one Reading.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "core/games/assetto_corsa/source.hpp"
#include "core/games/assetto_corsa_competizione/source.hpp"

namespace {

namespace games = ac_core::games;

class PageFolder {
public:
    // Writes three zero-filled page files at the layout's sizes into a new temporary folder. A car
    // model name is placed in UTF-16 at byte 68 of the static page.
    explicit PageFolder(const games::PageLayout& layout) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kw_bench_XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
        auto write = [&](const char* name, std::size_t n) {
            std::vector<char> bytes(n, 0);
            // A driven car, so every text is decoded as it would be in a session.
            const char16_t car[] = u"ks_porsche_911_gt3_r_2016";
            if (std::string_view(name) == "acpmf_static")
                std::memcpy(bytes.data() + 68, car, sizeof car - 2);
            // Files are written only if mkdtemp succeeded; with path_ empty they go to paths
            // relative to the working directory.
            std::ofstream(path_ + "/" + name, std::ios::binary).write(bytes.data(), bytes.size());
        };
        write("acpmf_static", layout.static_size);
        write("acpmf_physics", layout.physics_size);
        write("acpmf_graphics", layout.graphics_size);
    }
    ~PageFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // The trailing slash is part of the directory handed to make_source.
    std::string dir() const { return path_ + "/"; }

private:
    std::string path_;
};

template <class Make>
void poll_loop(benchmark::State& state, const games::PageLayout& layout, Make make) {
    PageFolder folder(layout);
    auto src = make(folder.dir());
    // If no source can be made over the folder, the run reports make_source's message as an error
    // and times nothing.
    if (!src) {
        state.SkipWithError(src.message().c_str());
        return;
    }
    for (auto _ : state) {
        auto r = src->poll();
        benchmark::DoNotOptimize(r);
    }
}

void BM_assetto_corsa_poll(benchmark::State& state) {
    poll_loop(state, games::assetto_corsa::shm::LAYOUT,
              [](std::string_view d) { return games::assetto_corsa::make_source(d); });
}
BENCHMARK(BM_assetto_corsa_poll);

void BM_competizione_poll(benchmark::State& state) {
    poll_loop(state, games::assetto_corsa_competizione::shm::LAYOUT,
              [](std::string_view d) { return games::assetto_corsa_competizione::make_source(d); });
}
BENCHMARK(BM_competizione_poll);

}  // namespace

namespace {

// The Reading alone, from copies already taken.
void BM_assetto_corsa_decode(benchmark::State& state) {
    const auto& l = ac_core::games::assetto_corsa::shm::LAYOUT;
    // The three pages are zero-filled vectors made once, so each iteration decodes the same
    // all-zero pages with no file access.
    std::vector<std::uint8_t> s(l.static_size), p(l.physics_size), g(l.graphics_size);
    for (auto _ : state) {
        auto r = ac_core::games::assetto_corsa::decode(s.data(), p.data(), g.data());
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_assetto_corsa_decode);

}  // namespace
