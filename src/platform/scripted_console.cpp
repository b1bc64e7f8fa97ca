// SPDX-License-Identifier: MIT
// The console without a system: input pieces in a queue, output in a string or handed on.
#include "platform/scripted_console.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/keys.hpp"

namespace kestrune::platform {

// Hands the game one piece of input at a time, as a terminal hands it one line.
class ScriptedConsole::Input : public std::streambuf {
public:
    explicit Input(std::deque<std::string>& pieces) : pieces_(pieces) {}

    void forget() {
        current_.clear();
        setg(nullptr, nullptr, nullptr);
    }

protected:
    int_type underflow() override {
        if (pieces_.empty()) return traits_type::eof();
        current_ = std::move(pieces_.front());
        pieces_.pop_front();
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_[0]);
    }

private:
    std::deque<std::string>& pieces_;
    std::string current_;
};

// Collects what the game shows; fails every write once told to.
class ScriptedConsole::Output : public std::streambuf {
public:
    std::string text;
    int error = 0;

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        return xsputn(&character, 1) == 1 ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char* data, std::streamsize count) override {
        if (error != 0) return 0;
        text.append(data, static_cast<std::size_t>(count));
        return count;
    }

    int sync() override { return error != 0 ? -1 : 0; }
};

ScriptedConsole::ScriptedConsole(ConsoleBehaviour behaviour)
    : behaviour_(behaviour), input_(std::make_unique<Input>(pieces_)), output_(std::make_unique<Output>()) {}

ScriptedConsole::~ScriptedConsole() = default;

void ScriptedConsole::type(std::string_view text) {
    if (!text.empty()) pieces_.emplace_back(text);
}

void ScriptedConsole::clear_input() {
    pieces_.clear();
    input_->forget();
}

bool ScriptedConsole::input_used_up() const { return pieces_.empty(); }

void ScriptedConsole::read_from(std::streambuf& input) { read_from_ = &input; }

void ScriptedConsole::show_on(std::streambuf& output, std::ostream& errors) {
    shown_on_ = &output;
    shown_errors_ = &errors;
}

std::string ScriptedConsole::printed() const { return output_->text; }

std::string ScriptedConsole::take_printed() { return std::exchange(output_->text, std::string()); }

std::string ScriptedConsole::errors_written() const { return errors_.str(); }

std::string ScriptedConsole::take_errors() {
    std::string written = errors_.str();
    errors_.str("");
    return written;
}

void ScriptedConsole::fail_output(int error) { output_->error = error; }

std::streambuf& ScriptedConsole::input() { return read_from_ != nullptr ? *read_from_ : *input_; }

std::streambuf& ScriptedConsole::output() { return shown_on_ != nullptr ? *shown_on_ : *output_; }

std::string ScriptedConsole::output_failure() const {
    return output_->error == 0 ? std::string() : std::strerror(output_->error);
}

std::ostream& ScriptedConsole::errors() { return shown_errors_ != nullptr ? *shown_errors_ : errors_; }

// The key is the start of the next piece: a whole piece when it begins with an escape, which a
// terminal sends for an arrow or a function key.
std::optional<std::string> ScriptedConsole::wait_for_key() {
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
