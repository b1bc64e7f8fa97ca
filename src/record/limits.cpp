// SPDX-License-Identifier: MIT
// The limits as a person reads them.
#include "record/limits.hpp"

namespace kestrune::record {

std::string limit_text(std::uint64_t bytes) {
    if (bytes % (std::uint64_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes % (std::uint64_t{1} << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace kestrune::record
