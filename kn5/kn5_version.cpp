// Keeps the library non-empty while the reader grows.
namespace kn5 {
const char* library_name() { return "kn5"; }
}
