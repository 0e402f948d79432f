#pragma once
// The in-game frame: the one fixed 2,484-byte record the in-game panel reads from shared memory.
// Little-endian, every field 4 bytes wide or a multiple of 4, so the struct has no padding and
// its bytes are the layout itself.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ac_core::overlay::frame {

inline constexpr std::string_view OVERLAY_MMF_NAME = "AcTools.CSP.Limited.KWPL.v1";
inline constexpr std::uint32_t OVERLAY_VERSION = 6;
inline constexpr std::size_t FRAME_SIZE = 2484;
inline constexpr std::size_t SLOT = 64;
inline constexpr std::size_t SEQUENCE_OFFSET = 4;
// The core library's release, shown by the panel.
inline constexpr std::string_view APP_VERSION_TEXT = "0.5.1";

inline constexpr std::uint32_t FLAG_PIT_LIMITER = 1;
inline constexpr std::uint32_t FLAG_CONNECTED = 2;
inline constexpr std::uint32_t FLAG_SHOW_TELEMETRY = 4;
inline constexpr std::uint32_t FLAG_SHOW_ENGINEER = 8;
inline constexpr std::uint32_t FLAG_FUEL_WARNING = 16;
inline constexpr std::uint32_t FLAG_SHOW_SESSION = 32;
inline constexpr std::uint32_t FLAG_SHOW_TIMING = 64;
inline constexpr std::uint32_t FLAG_SHOW_FUEL = 128;
inline constexpr std::uint32_t FLAG_RUSSIAN = 256;

using Text = std::array<char, SLOT>;
using Wheels = std::array<float, 4>;

struct Frame {
    std::uint32_t version = 0;
    std::uint32_t sequence = 0;
    float speed_kmh = 0;
    float fuel_litres = 0;
    float fuel_laps_remaining = 0;
    float fuel_per_lap = 0;
    float delta_seconds = 0;
    float air_temp_c = 0;
    float road_temp_c = 0;
    float surface_grip = 0;
    Wheels tyre_pressure_psi{};
    Wheels tyre_temp_c{};
    Wheels tyre_wear_percent{};
    Wheels brake_temp_c{};
    std::int32_t rpm = 0;
    std::int32_t max_rpm = 0;
    std::int32_t gear = 0;
    std::int32_t lap_count = 0;
    std::int32_t last_lap_ms = 0;
    std::int32_t best_lap_ms = 0;
    std::int32_t current_lap_ms = 0;
    std::int32_t position = 0;
    std::uint32_t flags = 0;
    std::uint32_t message_count = 0;
    float target_pressure_front = 0;
    float target_pressure_rear = 0;
    std::array<Text, 8> messages{};  // message_0 .. message_7
    std::array<std::uint32_t, 8> message_severity{};
    std::array<char, 16> app_version{};
    std::uint32_t debrief_lap_count = 0;
    std::array<std::uint32_t, 3> debrief_lap_number{};
    std::array<std::uint32_t, 3> debrief_lap_time_ms{};
    std::array<std::uint32_t, 3> debrief_line_count{};
    std::array<std::uint32_t, 24> debrief_severity{};
    std::array<Text, 24> debrief_lines{};  // debrief_L_N at index L * 8 + N
    std::array<std::uint32_t, 9> debrief_sector_ms{};
    std::array<std::uint32_t, 3> best_sector_ms{};
    Wheels tyre_temp_inner_c{};
    Wheels tyre_temp_outer_c{};
    Wheels tyre_laps_remaining{};
    std::uint32_t stint_laps = 0;
};

static_assert(std::endian::native == std::endian::little, "the frame is little-endian");
static_assert(sizeof(Frame) == FRAME_SIZE);
static_assert(offsetof(Frame, sequence) == SEQUENCE_OFFSET);
static_assert(offsetof(Frame, flags) == 136);
static_assert(offsetof(Frame, messages) == 152);
static_assert(offsetof(Frame, message_severity) == 664);
static_assert(offsetof(Frame, app_version) == 696);
static_assert(offsetof(Frame, debrief_lines) == 848);
static_assert(offsetof(Frame, debrief_sector_ms) == 2384);
static_assert(offsetof(Frame, tyre_temp_inner_c) == 2432);
static_assert(offsetof(Frame, stint_laps) == 2480);

// The longest prefix of at most 64 bytes that ends on a character boundary.
std::string_view truncate_on_boundary(std::string_view text);

// Copies the text into a slot, cut on a boundary; the rest of the slot is zero.
void put_text(Text& slot, std::string_view text);
// The bytes of a slot up to the first zero, or all 64.
std::string_view text_of(const Text& slot);

// What a frame holds when nothing is published: version, app version, unknown tyre life.
Frame resting();

// The panel's copy of the layout: a Lua chunk returning FRAME_LAYOUT.
std::string lua_struct_declaration();

// One field of the layout as the panel declares it.
struct Field {
    std::string name;
    enum class Kind { U32, I32, F32, Text } kind;
    std::size_t count;  // array length; 1 for a scalar; bytes for a text
    std::size_t offset;
};
std::vector<Field> layout();

}  // namespace ac_core::overlay::frame
