#pragma once
#include <cstdint>
#include <string>

namespace kerbwright::screens::records {

// Every lap, sector and session time the window shows: m:ss.mmm, "—" when not positive.
std::string clock(std::int32_t ms);

}  // namespace kerbwright::screens::records
