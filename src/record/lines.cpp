// SPDX-License-Identifier: MIT
// Lines of a recording, a block at a time.
#include "record/lines.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/translation.hpp"
#include "record/limits.hpp"

namespace kestrune::record {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 16;

}  // namespace

std::optional<std::size_t> BytesInMemory::read_at(std::uint64_t offset, char* buffer, std::size_t size,
                                                  std::string& /*failure*/) {
    if (offset >= text_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(size, text_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, text_.data() + offset, count);
    return count;
}

std::optional<std::string_view> Lines::next() {
    if (!error_.empty()) return std::nullopt;
    for (;;) {
        const std::size_t end = buffer_.find('\n', searched_);
        if (end != std::string::npos && end - start_ > longest_line + 1) break;
        if (end != std::string::npos) {
            std::string_view line(buffer_.data() + start_, end - start_);
            start_ = searched_ = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            ++number_;
            return line;
        }
        searched_ = buffer_.size();
        if (buffer_.size() - start_ > longest_line + 1) break;
        if (at_end_ || !read_more()) return std::nullopt;
    }
    // TRANSLATORS: why a recording cannot be replayed; %1$s is the limit, such as "1 MiB".
    error_ = tr("a line over the limit of %1$s", {limit_text(longest_line)});
    ++number_;
    return std::nullopt;
}

// Appends the next block, after dropping the lines already given; false at the end or an error.
bool Lines::read_more() {
    buffer_.erase(0, start_);
    searched_ -= start_;
    start_ = 0;
    std::array<char, block_size> block;
    std::string failure;
    const std::optional<std::size_t> got = bytes_.read_at(read_, block.data(), block.size(), failure);
    if (!got) {
        error_ = failure;
        ++number_;
        return false;
    }
    if (*got == 0) {
        at_end_ = true;
        return false;
    }
    read_ += *got;
    if (read_ > largest_recording) {
        // TRANSLATORS: why a recording cannot be replayed; %1$s is the limit, such as "8 MiB".
        error_ = tr("the recording goes over the limit of %1$s", {limit_text(largest_recording)});
        ++number_;
        return false;
    }
    buffer_.append(block.data(), *got);
    return true;
}

}  // namespace kestrune::record
