/*
 * Builds .kn5 model bytes for the car-shape tests with `Kn5Builder`. It writes a paint material
 * and a CAR transform, then a BODY mesh: a sliced box plus optional floor points. When wheels are
 * on, it adds four WHEEL transforms, each followed by a TYRE mesh of points. `CarSpec` picks
 * sizes, detail, and whether wheels and triangles are present.
 */
#pragma once
// Car models for the outline tests: a tessellated box body and four wheels with tyres.
#include <cmath>
#include <string>

#include "support/kn5_builder.hpp"

namespace kwtest {

struct MeshData {
    std::vector<Vec3> points;
    std::vector<std::uint16_t> indices;
};

// A box body cut into `rings` slices along z, with triangles on all four long faces.
inline MeshData tube(float length, float width, float height, int rings = 40) {
    MeshData m;
    // There are `rings + 1` cross-sections of four corners each. With 40 rings that is 164 points,
    // and the count must fit the 16-bit indices.
    for (int i = 0; i <= rings; ++i) {
        float z = -length / 2 + length * float(i) / float(rings);
        m.points.push_back({width / 2, 0, z});
        m.points.push_back({width / 2, height, z});
        m.points.push_back({-width / 2, height, z});
        m.points.push_back({-width / 2, 0, z});
    }
    for (int i = 0; i < rings; ++i)
        for (int f = 0; f < 4; ++f) {
            // Face f joins corners f and f+1 (wrapping 3 to 0) of ring i to the same corners of
            // ring i+1, four indices on. For i=0, f=3 that gives a=3, b=0, c=7, d=4.
            auto a = std::uint16_t(4 * i + f), b = std::uint16_t(4 * i + (f + 1) % 4);
            auto c = std::uint16_t(a + 4), d = std::uint16_t(b + 4);
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}

inline std::vector<Vec3> tyre_points(float radius, float width) {
    std::vector<Vec3> pts;
    // 16 angles π/8 apart make a full circle in the y-z plane, taken at both side faces, for 32
    // points.
    for (int k = 0; k < 16; ++k) {
        float a = float(k) * 3.14159265f / 8;
        for (float x : {-width / 2, width / 2})
            pts.push_back({x, radius * std::cos(a), radius * std::sin(a)});
    }
    return pts;
}

struct CarSpec {
    float length = 4.4f, width = 1.8f, height = 1.2f;
    float wheelbase = 2.6f, track = 1.6f;
    float tyre_radius = 0.33f, tyre_width = 0.25f;
    int rings = 40;
    bool wheels = true;
    bool triangles = true;
    // Each padding point lies on the floor centreline, so it adds detail without widening the
    // outline.
    std::size_t padding = 0;  // extra vertices on the floor, for a detailed model
};

inline std::vector<std::uint8_t> car(const CarSpec& s) {
    Kn5Builder b;
    b.material("paint");
    // The count given with CAR is 5 with wheels (BODY plus four wheels) and 1 without.
    b.transform("CAR", s.wheels ? 5 : 1);
    MeshData body = tube(s.length, s.width, s.height, s.rings);
    for (std::size_t i = 0; i < s.padding; ++i)
        body.points.push_back({0, 0, -s.length / 2 + s.length * float(i) / float(s.padding + 1)});
    // With `triangles` false the body is written with no indices at all.
    b.mesh("BODY", 0, body.points, s.triangles ? body.indices : std::vector<std::uint16_t>{});
    if (s.wheels) {
        const char* c[] = {"LF", "RF", "LR", "RR"};
        for (int i = 0; i < 4; ++i) {
            // Odd i (RF, RR) sits at −track/2, and i < 2 (the fronts) at +wheelbase/2. All four
            // are 0.3 up.
            b.transform(std::string("WHEEL_") + c[i], 1, (i % 2 ? -1.0f : 1.0f) * s.track / 2, 0.3f,
                        (i < 2 ? 1.0f : -1.0f) * s.wheelbase / 2);
            b.mesh(std::string("TYRE_") + c[i], 0, tyre_points(s.tyre_radius, s.tyre_width));
        }
    }
    return b.bytes();
}

}  // namespace kwtest
