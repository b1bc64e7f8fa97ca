// SPDX-License-Identifier: MIT
// The console without a system: input pieces in a queue, output in strings or passed on.
#include "platform/no_system/scripted_console.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/keys.hpp"

namespace kestrune::platform {

void ScriptedConsole::type(std::string_view text) {
    if (!text.empty()) pieces_.emplace_back(text);
}

void ScriptedConsole::clear_input() {
    pieces_.clear();
    handing_.clear();
    handed_ = 0;
}

std::string ScriptedConsole::take_printed() { return std::exchange(printed_, std::string()); }

std::string ScriptedConsole::take_errors() { return std::exchange(reported_, std::string()); }

std::size_t ScriptedConsole::read(char* buffer, std::size_t capacity) {
    if (handed_ == handing_.size()) {
        if (before_read_) before_read_();
        if (pieces_.empty()) return 0;
        handing_ = std::move(pieces_.front());
        handed_ = 0;
        pieces_.pop_front();
        if (echo_) write(handing_);
    }
    const std::size_t count = std::min(capacity, handing_.size() - handed_);
    std::memcpy(buffer, handing_.data() + handed_, count);
    handed_ += count;
    return count;
}

bool ScriptedConsole::write(std::string_view text) {
    if (error_ != 0) return false;
    shown_bytes_ += text.size();
    if (shown_on_ != nullptr) return shown_on_->write(text);
    if (!discard_) printed_ += text;
    return true;
}

bool ScriptedConsole::flush() {
    if (error_ != 0) return false;
    return shown_on_ == nullptr || shown_on_->flush();
}

std::string ScriptedConsole::output_failure() const {
    if (error_ != 0) return std::strerror(error_);
    return shown_on_ != nullptr ? shown_on_->output_failure() : std::string();
}

void ScriptedConsole::report(std::string_view message) {
    if (shown_on_ != nullptr) {
        shown_on_->report(message);
    } else if (!discard_reports_) {
        reported_ += message;
    }
}

// The key is the start of the next piece: a whole piece when it begins with an escape, which a
// terminal sends for an arrow or a function key.
std::optional<std::string> ScriptedConsole::wait_for_key() {
    if (pieces_.empty() && before_read_) before_read_();
    if (pieces_.empty()) return std::nullopt;
    std::string& next = pieces_.front();
    const std::size_t rest = bytes_after(static_cast<unsigned char>(next[0]));
    const std::size_t size = rest == SIZE_MAX ? next.size() : std::min(next.size(), rest + 1);
    std::string key = next.substr(0, size);
    next.erase(0, size);
    if (next.empty()) pieces_.pop_front();
    return key;
}

}  // namespace kestrune::platform
