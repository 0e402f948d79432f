#include <cstdio>
#include <string_view>

#include "core/version.hpp"

int main(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--version" || arg == "-V") {
            std::puts(ac_core::version_line().c_str());
            return 0;
        }
    }
    // The window and the rest of start-up come later; until then the program says who it is.
    std::puts(ac_core::version_line().c_str());
    return 0;
}
