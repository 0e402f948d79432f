// Reading a car model into its footprint and a track's AI line into its road, at file sizes
// the game ships; both should grow linearly with the file.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "core/games/assetto_corsa/tracks.hpp"
#include "kn5/model.hpp"
#include "kn5/outline.hpp"
#include "src/carmodel/model.hpp"
#include "src/carmodel/shape.hpp"
#include "src/roadside.hpp"
#include "tests/support/kn5_builder.hpp"

namespace {

// A model of about `bytes` bytes: body meshes of 2,000 vertices each, with triangles.
std::vector<std::uint8_t> model_of_size(std::size_t bytes) {
    // Estimated bytes per mesh: 2,000 vertices at 44 bytes, 3,000 16-bit indices and 80 more. For
    // 1 MiB that gives 1,048,576 / 94,080 = 11 meshes, and for 4 MiB 44. Small requests still get
    // one mesh.
    const std::size_t per_mesh = 2000 * 44 + 3000 * 2 + 80;
    const std::size_t meshes = std::max<std::size_t>(1, bytes / per_mesh);
    kwtest::Kn5Builder b;
    // The root transform's child count is the meshes plus the four wheel transforms added after
    // them.
    b.transform("CAR", std::uint32_t(meshes + 4));
    for (std::size_t m = 0; m < meshes; ++m) {
        std::vector<kwtest::Vec3> pts;
        for (int i = 0; i < 2000; ++i)
            pts.push_back({std::sin(float(i)) * 0.9f, float(i % 13) * 0.1f, -2.2f + 4.4f * float(i) / 2000});
        std::vector<std::uint16_t> idx;
        // Indices step by two, giving triangles (0,1,2), (2,3,4) and so on. The condition i + 2 <
        // 2000 stops at i = 1996, so each mesh gets 999 triangles and 2,997 indices, just under
        // the 3,000 cap.
        for (std::uint16_t i = 0; i + 2 < 2000 && idx.size() < 3000; i += 2)
            idx.insert(idx.end(), {i, std::uint16_t(i + 1), std::uint16_t(i + 2)});
        b.mesh("BODY_" + std::to_string(m), 0, pts, idx);
    }
    const char* c[] = {"LF", "RF", "LR", "RR"};
    for (int i = 0; i < 4; ++i)
        b.transform(std::string("WHEEL_") + c[i], 0, i % 2 ? -0.8f : 0.8f, 0.3f, i < 2 ? 1.3f : -1.3f);
    return b.bytes();
}

// Writes an AI line of n points. A header comes first, then each point's position on a 1,000 m
// circle followed by its index as a float. A second block of n records follows, all with the same
// fixed values.
std::vector<std::uint8_t> ai_of_points(std::int32_t n) {
    kwtest::Bytes b;
    b.i32(7).i32(n).zeros(8);
    for (std::int32_t i = 0; i < n; ++i)
        b.f32(std::cos(float(i) * 0.001f) * 1000).f32(0).f32(std::sin(float(i) * 0.001f) * 1000).f32(float(i)).zeros(4);
    b.i32(n);
    for (std::int32_t i = 0; i < n; ++i)
        b.zeros(20).f32(5).f32(6).zeros(8).f32(1).f32(0).f32(0).zeros(4).f32(0).f32(0).f32(1).zeros(8);
    return b.data();
}

void BM_kn5_footprint(benchmark::State& state) {
    auto bytes = model_of_size(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto m = kn5::model::parse(bytes);
        auto o = kn5::outline::of_model(*m);
        benchmark::DoNotOptimize(o);
    }
    // Recording bytes processed lets the 1 MiB and 4 MiB runs be compared as throughput.
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_kn5_footprint)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_car_shape(benchmark::State& state) {
    auto bytes = model_of_size(std::size_t(state.range(0)));
    for (auto _ : state) {
        auto m = kerbwright::carmodel::model::parse(bytes);
        auto s = kerbwright::carmodel::shape::shape(*m, "car.kn5");
        benchmark::DoNotOptimize(s);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_car_shape)->Arg(1 << 20)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_ai_line_road(benchmark::State& state) {
    auto bytes = ai_of_points(std::int32_t(state.range(0)));
    // The view is made once outside the loop over the same bytes; the line reader takes the view
    // and roadside::read takes the vector.
    std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (auto _ : state) {
        auto line = ac_core::games::assetto_corsa::tracks::ai_line(view);
        auto road = kerbwright::roadside::read(bytes);
        benchmark::DoNotOptimize(line);
        benchmark::DoNotOptimize(road);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ai_line_road)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
