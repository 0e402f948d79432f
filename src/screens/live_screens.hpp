#pragma once
// The four live tabs as screens of the window: each locks the live state for its drawing and
// hands the pages the values they show; without a session each shows the waiting placeholder.
#include <filesystem>
#include <memory>

#include "core/config.hpp"
#include "src/screens/records/records_view.hpp"
#include "src/screens/screen.hpp"

namespace kerbwright::screens {

std::unique_ptr<Screen> make_dashboard(const ac_core::config::AlertsConfig& alerts);
std::unique_ptr<Screen> make_telemetry(const ac_core::config::AlertsConfig& alerts);
std::unique_ptr<Screen> make_ffb();
// The records of records.json and the kept sessions and notes of the program's directory.
std::unique_ptr<Screen> make_records(const std::filesystem::path& program_dir);
// The same with the kept sessions listed by `list` (read once per visit of PAST SESSIONS).
std::unique_ptr<Screen> make_records(const std::filesystem::path& program_dir, records::SessionLister list);

}  // namespace kerbwright::screens
