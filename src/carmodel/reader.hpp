#pragma once
// The application's kn5 cursor: the model library's bounds-checked reader, with every count and
// text length held to a limit before anything is done with it.
#include <cstdint>

#include "kn5/reader.hpp"

namespace kerbwright::carmodel::reader {

using kn5::reader::Error;
using kn5::reader::f32_at;
using kn5::reader::Failure;
using kn5::reader::Reader;
using kn5::reader::Result;
using kn5::reader::Status;

// Largest count or text length a file may give.
inline constexpr std::uint64_t limit = 16777216;

}  // namespace kerbwright::carmodel::reader
