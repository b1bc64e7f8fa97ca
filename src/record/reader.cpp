// SPDX-License-Identifier: MIT
// The parser of recordings: one line at a time, each read word by word.
#include "record/reader.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "core/translation.hpp"
#include "record/limits.hpp"
#include "record/quoting.hpp"

namespace kestrune::record {

namespace {

// The words of one line, separated by single spaces; a quoted text is one word.
class Words {
public:
    explicit Words(std::string_view line) : line_(line) {}

    bool at_end() const { return at_ >= line_.size(); }

    std::string_view word() {
        skip_space();
        const std::size_t end = std::min(line_.find(' ', at_), line_.size());
        const std::string_view found = line_.substr(at_, end - at_);
        at_ = end;
        return found;
    }

    // The next word, left to be read.
    std::string_view peek() const {
        Words ahead = *this;
        return ahead.word();
    }

    std::optional<std::string> text() {
        skip_space();
        return unquote(line_, at_);
    }

    // A last word that may be left out: whether it is there; nothing for another word.
    std::optional<bool> flag(std::string_view name) {
        if (at_end()) return false;
        if (word() != name) return std::nullopt;
        return true;
    }

    template <typename Number>
    std::optional<Number> number() {
        const std::string_view digits = word();
        Number value{};
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
        return value;
    }

private:
    void skip_space() {
        if (at_ > 0 && at_ < line_.size() && line_[at_] == ' ') ++at_;
    }

    std::string_view line_;
    std::size_t at_ = 0;
};

constexpr std::string_view utf8_byte_order_mark = "\xef\xbb\xbf";

// A version's digits, cut so that the message keeps within a line.
std::string shortened(std::string_view digits) {
    constexpr std::size_t longest = 20;
    return digits.size() <= longest ? std::string(digits) : std::string(digits.substr(0, longest)) + "...";
}

// A save file's text: quoted, or, in format 1, its values as numbers up to the line's next word
// (the file's text is then those values, one a line, as the game writes them).
std::optional<std::string> save_text(Words& words, int format) {
    if (format > 1) return words.text();
    std::string text;
    while (!words.at_end() && words.peek() != "kept") {
        const auto number = words.number<std::int32_t>();
        if (!number) return std::nullopt;
        text += (text.empty() ? "" : "\n") + std::to_string(*number);
    }
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<platform::LockStatus> lock_status(std::string_view word) {
    if (word == "held") return platform::LockStatus::held;
    if (word == "busy") return platform::LockStatus::held_by_another;
    if (word == "impossible") return platform::LockStatus::not_possible;
    return std::nullopt;
}

std::optional<Event> read_lock(Words& words) {
    Lock lock;
    const std::string_view which = words.word();
    if (which != "folder" && which != "save-folder") return std::nullopt;
    lock.save_folder = which == "save-folder";
    const auto status = lock_status(words.word());
    if (!status) return std::nullopt;
    lock.status = *status;
    if (lock.status == platform::LockStatus::not_possible) {
        auto reason = words.text();
        if (!reason) return std::nullopt;
        lock.reason = std::move(*reason);
    }
    return lock;
}

std::optional<Event> read_save_file(Words& words, int format) {
    SaveFile file;
    const std::string_view kind = words.word();
    if (kind == "none") return file;
    if (kind == "not-read" && format > 1) return SaveFile{SaveFile::Kind::not_read, {}, {}};
    if (kind == "unreadable") {
        auto reason = words.text();
        if (!reason) return std::nullopt;
        return SaveFile{SaveFile::Kind::unreadable, std::move(*reason), {}};
    }
    if (kind != "loads" && kind != "rejected") return std::nullopt;
    auto text = save_text(words, format);
    if (!text) return std::nullopt;
    return SaveFile{kind == "loads" ? SaveFile::Kind::loads : SaveFile::Kind::rejected, {}, std::move(*text)};
}

std::optional<Event> read_saved(Words& words, int format) {
    auto text = save_text(words, format);
    if (!text) return std::nullopt;
    Saved saved{std::move(*text), {}, false};
    if (words.at_end()) return saved;
    if (words.word() != "kept") return std::nullopt;
    auto kept = words.text();
    if (!kept || kept->empty()) return std::nullopt;
    saved.kept_as = std::move(*kept);
    const auto changed = words.flag("changed");
    if (!changed) return std::nullopt;
    saved.changed = *changed;
    return saved;
}

std::optional<Event> read_input(std::string_view keyword, Words& words) {
    const auto number = words.number<int>();
    auto text = words.text();
    if (!number || !text) return std::nullopt;
    if (keyword == "key") {
        if (text->empty()) return std::nullopt;
        return Key{*number, std::move(*text)};
    }
    Answer answer{*number, std::move(*text), true};
    const auto unended = words.flag("unended");
    if (!unended) return std::nullopt;
    answer.ended = !*unended;
    return answer;
}

std::optional<Event> read_screen(Words& words) {
    const std::string_view digits = words.word();
    std::uint32_t digest = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), digest, 16);
    if (digits.size() != 8 || error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return Screen{digest, {}};
}

std::optional<Event> read_with_text(std::string_view keyword, Words& words) {
    auto text = words.text();
    if (!text) return std::nullopt;
    if (keyword == "advice") return Advice{std::move(*text)};
    SaveFailed failed{std::move(*text), false};
    const auto unchanged = words.flag("old-file-unchanged");
    if (!unchanged) return std::nullopt;
    failed.old_file_unchanged = *unchanged;
    return failed;
}

std::optional<Event> read_output_failed(Words& words) {
    const auto offset = words.number<std::uint64_t>();
    auto reason = words.text();
    if (!offset || !reason) return std::nullopt;
    return OutputFailed{*offset, std::move(*reason)};
}

constexpr std::string_view keywords[] = {"screen",    "answer", "key",         "input-ended", "seed",          "lock",
                                         "save-file", "saved",  "save-failed", "advice",      "output-failed", "end"};

// One event's line in a recording of format `format`, or nothing when it is not one.
std::optional<Event> read_event(std::string_view line, int format) {
    Words words(line);
    const std::string_view keyword = words.word();
    std::optional<Event> event;
    if (keyword == "screen") {
        event = read_screen(words);
    } else if (keyword == "answer" || keyword == "key") {
        event = read_input(keyword, words);
    } else if (keyword == "input-ended") {
        event = InputEnded{};
    } else if (keyword == "seed") {
        if (const auto seed = words.number<std::uint32_t>()) event = Seed{*seed};
    } else if (keyword == "lock") {
        event = read_lock(words);
    } else if (keyword == "save-file") {
        event = read_save_file(words, format);
    } else if (keyword == "saved") {
        event = read_saved(words, format);
    } else if (keyword == "save-failed" || keyword == "advice") {
        event = read_with_text(keyword, words);
    } else if (keyword == "output-failed") {
        event = read_output_failed(words);
    } else if (keyword == "end") {
        if (const auto status = words.number<int>()) event = End{*status};
    }
    if (!words.at_end()) return std::nullopt;
    return event;
}

std::optional<platform::ConsoleBehaviour> read_console(std::string_view line) {
    Words words(line);
    const std::string_view output = words.word();
    const std::string_view clears = words.word();
    const std::string_view pauses = words.word();
    if (!words.at_end() || (output != "output=terminal" && output != "output=piped") ||
        (clears != "clears=escapes" && clears != "clears=form-feeds") ||
        (pauses != "pauses=wait" && pauses != "pauses=go-on"))
        return std::nullopt;
    platform::ConsoleBehaviour console{pauses == "pauses=wait", output == "output=terminal",
                                       clears == "clears=escapes"};
    // Escapes clear only a terminal's window.
    if (console.can_clear && !console.output_is_terminal) return std::nullopt;
    return console;
}

}  // namespace

// One line, checked against the order of a recording's parts: the reason when it is refused, and
// the event it holds in `event`.
EventReader::Refusal EventReader::line(std::string_view line, std::optional<Event>& event) {
    if (!format_seen_) return first_line(line);
    if (line.empty() || line[0] == '#') return std::nullopt;
    Words words(line);
    const std::string_view keyword = words.word();
    const std::string_view rest = line.substr(std::min(line.size(), keyword.size() + 1));
    if (keyword == "game" || keyword == "console" || (keyword == "language" && header_.format >= 3))
        return header_line(keyword, rest);
    if (!console_seen_ || header_.game_version.empty())
        return std::string(tr("an event before the game's version and its console"));
    if (ended_) return std::string(tr("a line after the end of the game"));
    // A newer minor version's lines that this reader does not know carry nothing a replay needs.
    if (header_.minor > format_minor_version &&
        std::find(std::begin(keywords), std::end(keywords), keyword) == std::end(keywords))
        return std::nullopt;
    event = read_event(line, header_.format);
    if (!event) return std::string(tr("not a line of a recording"));
    if (std::holds_alternative<Answer>(*event) || std::holds_alternative<Key>(*event)) {
        const std::size_t typed = std::holds_alternative<Answer>(*event) ? std::get<Answer>(*event).line.size()
                                                                         : std::get<Key>(*event).bytes.size();
        // TRANSLATORS: why a recording cannot be replayed; %1$s is the limit, such as "64 KiB".
        if (typed > longest_answer) return tr("an answer over the limit of %1$s", {limit_text(longest_answer)});
        if (const int number = input_number(*event); number != ++inputs_)
            // TRANSLATORS: why a recording cannot be replayed: its answers and keys are numbered
            // in order, and %1$d is the number found, %2$d the one expected.
            return tr("input %1$d where input %2$d was due", {number, inputs_});
    }
    ended_ = std::holds_alternative<End>(*event);
    events_seen_ = true;
    return std::nullopt;
}

std::optional<Event> EventReader::next() {
    while (!error_) {
        const std::optional<std::string_view> text = lines_.next();
        if (!text) {
            if (!lines_.error().empty()) {
                error_ = ReadError{lines_.number(), lines_.error(), false};
            } else if (lines_.number() == 0) {
                error_ = ReadError{1, std::string(tr("not a Kestrune recording")), false};
            } else if (!console_seen_ || header_.game_version.empty()) {
                error_ = ReadError{lines_.number(), std::string(tr("no game version or console line")), false};
            }
            return std::nullopt;
        }
        std::optional<Event> event;
        if (Refusal refusal = line(*text, event)) {
            error_ = ReadError{lines_.number(), std::move(*refusal), newer_};
            return std::nullopt;
        }
        if (event) return event;
    }
    return std::nullopt;
}

// The format's version: any number of digits, so that a version too big for an int is still a
// newer one, and not a stranger's file.
EventReader::Refusal EventReader::first_line(std::string_view line) {
    // A byte-order mark, as some editors put before UTF-8 text, is no part of the line.
    if (line.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
        line.remove_prefix(utf8_byte_order_mark.size());
    Words words(line);
    const bool named = words.word() == "kestrune-recording";
    const std::string_view version = words.word();
    const std::size_t dot = version.find('.');
    std::string_view digits = version.substr(0, dot);
    const std::string_view minor = dot == std::string_view::npos ? std::string_view("0") : version.substr(dot + 1);
    const auto all_digits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!named || !words.at_end() || !all_digits(digits) || !all_digits(minor))
        return std::string(tr("not a Kestrune recording"));
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    const std::string newest = std::to_string(format_version);
    if (digits.empty()) return std::string(tr("not a Kestrune recording"));
    if (digits.size() > newest.size() || (digits.size() == newest.size() && digits > newest)) {
        newer_ = true;
        const std::string format = shortened(digits);
        // TRANSLATORS: why a recording cannot be replayed; %1$s is the format it was written in, a
        // number, %2$s the newest this game reads.
        return tr("made by a newer Kestrune, in format %1$s; this one reads format %2$s", {format, newest});
    }
    format_seen_ = true;
    header_.format = std::stoi(std::string(digits));
    // A minor version too large for an int is only a large one: its unknown lines are skipped.
    header_.minor = minor.size() > 9 ? std::numeric_limits<int>::max() : std::stoi(std::string(minor));
    return std::nullopt;
}

EventReader::Refusal EventReader::header_line(std::string_view keyword, std::string_view rest) {
    // TRANSLATORS: why a recording cannot be replayed; %1$s is the first word of the line at
    // fault, a keyword of the format that stays as it is ("console", "language").
    if (events_seen_) return tr("the %1$s line after the first event", {keyword});
    if (keyword == "console") {
        const auto console = read_console(rest);
        if (!console) return std::string(tr("not a console line"));
        header_.console = *console;
        console_seen_ = true;
        return std::nullopt;
    }
    std::size_t at = 0;
    const auto text = unquote(rest, at);
    if (keyword == "language") {
        // A catalog's code: a few letters, digits, '_' and '@', as "pl" or "pt_BR".
        if (!text || text->empty() || text->size() > 16 || at != rest.size() ||
            text->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_@") !=
                std::string::npos)
            return std::string(tr("not a language line"));
        header_.language = *text;
        header_.language_line = lines_.number();
        return std::nullopt;
    }
    if (!text || text->empty() || at != rest.size()) return std::string(tr("not a game version line"));
    header_.game_version = *text;
    return std::nullopt;
}

std::variant<RecordingSummary, ReadError> check_recording(RecordingBytes& bytes,
                                                          const std::function<void()>& now_and_then) {
    EventReader reader(bytes);
    RecordingSummary summary;
    int inputs = 0;
    std::uint64_t events = 0;
    for (std::optional<Event> event = reader.next(); event; event = reader.next()) {
        if (now_and_then && ++events % 4096 == 0) now_and_then();
        if (record::input_number(*event) != 0) ++inputs;
        if (const auto* seed = std::get_if<Seed>(&*event); seed != nullptr && !summary.seed) summary.seed = seed->value;
        if (const auto* lock = std::get_if<Lock>(&*event))
            (lock->save_folder ? summary.save_folder_lock : summary.folder_lock) = *lock;
        if (const auto* file = std::get_if<SaveFile>(&*event); file != nullptr && !summary.save_file)
            summary.save_file = *file;
        if (const auto* failed = std::get_if<OutputFailed>(&*event); failed != nullptr && !summary.output_failed)
            summary.output_failed = RecordingSummary::FailedOutput{inputs, *failed};
        summary.complete = std::holds_alternative<End>(*event);
    }
    if (reader.error()) return *reader.error();
    summary.header = reader.header();
    return summary;
}

std::variant<Recording, ReadError> read_recording(std::string_view text) {
    BytesInMemory bytes(text);
    EventReader reader(bytes);
    Recording recording;
    for (std::optional<Event> event = reader.next(); event; event = reader.next())
        recording.events.push_back(std::move(*event));
    if (reader.error()) return *reader.error();
    recording.format = reader.header().format;
    recording.game_version = reader.header().game_version;
    recording.console = reader.header().console;
    recording.language = reader.header().language;
    return recording;
}

}  // namespace kestrune::record
