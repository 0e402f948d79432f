/*
 * Gives the program's display name as a fixed string.
 */
namespace kerbwright::app {
const char* application_name() { return "Kerbwright"; }
}  // namespace kerbwright::app
