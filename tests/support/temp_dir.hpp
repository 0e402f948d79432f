#pragma once
// The content tests' name for the shared temporary folder.
#include "core/temp_dir.hpp"

namespace kwtest {

using kw_test::TempDir;

}  // namespace kwtest
