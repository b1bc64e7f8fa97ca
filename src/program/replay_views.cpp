// SPDX-License-Identifier: MIT
// The transcript and the paced screens of a replay.
#include "program/replay_views.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/dialogue.hpp"
#include "record/quoting.hpp"
#include "record/writer.hpp"

namespace kestrune {

namespace {

// How long a screen stays at speed 1: a moment, and a little more for each line to read.
constexpr double base_milliseconds = 800;
constexpr double milliseconds_per_line = 120;
constexpr double longest_milliseconds = 6000;
constexpr double slowest_speed = 1.0 / 16;
constexpr double fastest_speed = 64;

// An event's line in the recording, without its line end, as a mark: "[answer 3 "1"]".
std::string mark_of(const record::Event& event) {
    std::string line = record::event_line(event);
    line.pop_back();
    return "[" + line + "]";
}

}  // namespace

double screen_hold_milliseconds(std::string_view screen, double speed) {
    const std::size_t clear = screen.rfind('\f');
    const auto lines = static_cast<double>(std::count(
        screen.begin() + static_cast<std::ptrdiff_t>(clear == std::string_view::npos ? 0 : clear), screen.end(), '\n'));
    return std::min(base_milliseconds + milliseconds_per_line * lines, longest_milliseconds) / speed;
}

std::string with_clear_sequences(std::string_view screen) {
    std::string shown;
    for (std::size_t clear = screen.find('\f'); clear != std::string_view::npos; clear = screen.find('\f')) {
        shown.append(screen.substr(0, clear)).append(clear_sequence);
        screen.remove_prefix(clear + 1);
    }
    return shown.append(screen);
}

std::string typed_answer(const record::Answer& answer) {
    const std::string typed = record::quoted(answer.line);
    return typed.substr(1, typed.size() - 2) + "\n";
}

void TranscriptView::take(const record::Event& event) {
    std::string text;
    if (const auto* screen = std::get_if<record::Screen>(&event)) {
        std::string_view rest = screen->text;
        for (;;) {
            const std::size_t clear = rest.find('\f');
            const std::string_view piece = rest.substr(0, clear);
            out_.write(piece);
            if (!piece.empty()) line_started_ = piece.back() != '\n';
            if (clear == std::string_view::npos) return;
            out_.write(line_started_ ? "\n[clear]\n" : "[clear]\n");
            line_started_ = false;
            rest.remove_prefix(clear + 1);
        }
    } else if (std::holds_alternative<record::Answer>(event) || std::holds_alternative<record::Key>(event)) {
        // An answer ends its line as a terminal's echo would; the key's pause writes its own.
        text = mark(event, false);
        if (std::holds_alternative<record::Answer>(event)) text += "\n";
        line_started_ = std::holds_alternative<record::Key>(event);
    } else if (std::holds_alternative<record::InputEnded>(event) ||
               std::holds_alternative<record::OutputFailed>(event) || std::holds_alternative<record::End>(event)) {
        text = mark(event, true);
    }
    out_.write(text);
}

std::string TranscriptView::mark(const record::Event& event, bool own_line) {
    std::string text = own_line && line_started_ ? "\n" : "";
    text += mark_of(event);
    if (own_line) text += "\n";
    line_started_ = !own_line;
    return text;
}

PacedView::PacedView(platform::Console& terminal, double speed)
    : terminal_(terminal), speed_(speed), clears_with_escapes_(terminal.behaviour().clears_with_escapes()) {}

void PacedView::take(const record::Event& event) {
    if (const auto* screen = std::get_if<record::Screen>(&event)) {
        terminal_.write(clears_with_escapes_ ? with_clear_sequences(screen->text) : screen->text);
        wait_after(screen->text);
    } else if (const auto* answer = std::get_if<record::Answer>(&event)) {
        terminal_.write(typed_answer(*answer));
    }
    terminal_.flush();
}

// The cursor is saved first, so that leaving an alternate screen that is not there (it restores
// the cursor saved on entering it) leaves it where it is.
void PacedView::put_terminal_back() {
    if (clears_with_escapes_)
        terminal_.write(
            "\x1b"
            "7\x1b[?1049l\x1b[0m\x1b[?25h");
    terminal_.flush();
}

void PacedView::wait_after(const std::string& screen) {
    terminal_.flush();
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const double wait = screen_hold_milliseconds(screen, speed_);
        const double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (stopped_ || waited >= wait) return;
        const std::optional<std::string> key = terminal_.key_within(static_cast<int>(wait - waited) + 1);
        if (!key) return;  // the time is up, or no key can come
        if (*key == " " || *key == "\n" || *key == "\r") return;
        if (*key == "q" || *key == "Q" || *key == "\x1b") stopped_ = true;
        if (*key == "+") speed_ = std::min(speed_ * 2, fastest_speed);
        if (*key == "-") speed_ = std::max(speed_ / 2, slowest_speed);
    }
}

}  // namespace kestrune
