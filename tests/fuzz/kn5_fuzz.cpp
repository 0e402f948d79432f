// libFuzzer entry: any bytes through the model library's reader and outline.
#include <cstddef>
#include <cstdint>
#include <span>

#include "kn5/model.hpp"
#include "kn5/outline.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto model = kn5::model::parse(std::span(data, size));
    if (model) (void)kn5::outline::of_model(*model);
    return 0;
}
