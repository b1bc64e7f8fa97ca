// SPDX-License-Identifier: MIT
// The asciicast's lines: a header, then one output event a line, each a JSON array of the time
// in seconds from the start, "o" and the text the terminal receives.
#include "program/cast_view.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

#include "core/translation.hpp"
#include "core/utf8_text.hpp"
#include "program/replay_views.hpp"
#include "record/limits.hpp"

namespace kestrune {

namespace {

// The terminal the game is written for: 80 columns, and the 24 lines of a terminal's first size.
constexpr std::string_view header = "{\"version\": 2, \"width\": 80, \"height\": 24, \"title\": \"Kestrune\"}\n";

// A long screen reaches the file in pieces of about this size: its escaped text may be a few
// times longer than the screen, and is never held whole.
constexpr std::size_t piece_size = std::size_t{64} << 10;

// What a terminal shows for a byte that is not UTF-8: U+FFFD.
constexpr std::string_view replacement_character = "\xef\xbf\xbd";

// Hands `text` to `take` piece by piece, as it stands in a JSON string of the cast: each line
// feed after a carriage return, as a terminal's line discipline sends it; quotes, backslashes
// and control characters escaped; a byte that is not UTF-8 as the replacement character, which
// a JSON string must hold instead.
template <typename Take>
void json_pieces(std::string_view text, Take&& take) {
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\';
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && plain(text[end])) ++end;
        if (end > at) {
            take(text.substr(at, end - at));
            at = end;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte == '\n') {
            take("\\r\\n");
        } else if (byte == '"' || byte == '\\') {
            const std::array<char, 2> escaped{'\\', text[at]};
            take(std::string_view(escaped.data(), escaped.size()));
        } else if (byte < 0x80) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(byte));
            take(std::string_view(escaped.data(), 6));
        } else {
            const std::size_t length = first_character(text.substr(at)).length;
            take(length == 0 ? replacement_character : text.substr(at, length));
            at += length == 0 ? 1 : length;
            continue;
        }
        ++at;
    }
}

// Seconds with six decimals, written the same in every locale.
std::string seconds_text(std::uint64_t microseconds) {
    const std::string fraction = std::to_string(microseconds % 1000000);
    return std::to_string(microseconds / 1000000) + "." + std::string(6 - fraction.size(), '0') + fraction;
}

}  // namespace

CastView::CastView(std::unique_ptr<platform::NewFile> file, double speed, std::function<void()> now_and_then)
    : file_(std::move(file)), speed_(speed), now_and_then_(std::move(now_and_then)) {
    std::string first(header);
    write(first);
}

// The screen appears, and the next output comes once the paced replay would have held it; an
// answer appears after its prompt, as it was typed. The rest shows nothing on a terminal.
void CastView::take(const record::Event& event) {
    if (stopped()) return;
    if (const auto* screen = std::get_if<record::Screen>(&event)) {
        output(with_clear_sequences(screen->text));
        if (stopped()) return;
        microseconds_ +=
            static_cast<std::uint64_t>(std::llround(screen_hold_milliseconds(screen->text, speed_) * 1000));
    } else if (const auto* answer = std::get_if<record::Answer>(&event)) {
        output(typed_answer(*answer));
    }
    if (!stopped() && record::input_number(event) != 0) inputs_ = record::input_number(event);
}

void CastView::flush() {
    if (now_and_then_) now_and_then_();
}

// A cast cut at its limit still ends with the verdict where it fits, which says where it stopped.
void CastView::end_with(std::string_view verdict) {
    std::string cut = std::exchange(cut_, {});
    output(verdict);
    if (!cut.empty()) cut_ = std::move(cut);
}

// One event, or none once the cast has ended: an event that would make the cast larger than the
// largest one ends it before that event.
void CastView::output(std::string_view text) {
    if (stopped() || text.empty()) return;
    constexpr std::string_view end = R"("])"
                                     "\n";
    const std::string start = "[" + seconds_text(microseconds_) + R"(, "o", ")";
    std::uint64_t size = start.size() + end.size();
    json_pieces(text, [&size](std::string_view piece) { size += piece.size(); });
    if (written_ + size > record::largest_cast) {
        // TRANSLATORS: why a cast ends early; %1$s is its limit, such as "64 MiB".
        cut_ = tr("it would go over the limit of %1$s", {record::limit_text(record::largest_cast)});
        cut_after_ = inputs_;
        return;
    }
    std::string pending = start;
    json_pieces(text, [this, &pending](std::string_view piece) {
        pending += piece;
        if (pending.size() >= piece_size) write(pending);
    });
    pending += end;
    write(pending);
}

// After a failed write nothing more is written, and the replay stops.
void CastView::write(std::string& pending) {
    if (failure_.empty()) failure_ = file_->write(pending);
    written_ += pending.size();
    pending.clear();
}

}  // namespace kestrune
