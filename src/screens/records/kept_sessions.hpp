#pragma once
// The kept session folders as the RECORDS views and the logbook read them.
#include <filesystem>
#include <vector>

#include "src/modules/logbook/logbook.hpp"

namespace kerbwright::screens::records {

// Every kept session under the sessions folder `root`, newest first; a read of the disk.
std::vector<logbook::Session> kept_sessions(const std::filesystem::path& root);

}  // namespace kerbwright::screens::records
