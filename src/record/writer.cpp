// SPDX-License-Identifier: MIT
// The lines of a recording.
#include "record/writer.hpp"

#include <array>
#include <charconv>

#include "record/quoting.hpp"

namespace kestrune::record {

namespace {

// held_by_another is written "busy"; not_possible, and any value outside the three listed, falls
// through to "impossible".
std::string lock_text(platform::LockStatus status) {
    switch (status) {
        case platform::LockStatus::held:
            return "held";
        case platform::LockStatus::held_by_another:
            return "busy";
        case platform::LockStatus::not_possible:
            break;
    }
    return "impossible";
}

// Only an unreadable file carries its reason, and only loads and rejected carry the file's quoted
// text; rejected, like any kind not listed, ends at the last return.
std::string save_file_text(const SaveFile& file) {
    switch (file.kind) {
        case SaveFile::Kind::none:
            return "save-file none";
        case SaveFile::Kind::unreadable:
            return "save-file unreadable " + quoted(file.reason);
        case SaveFile::Kind::not_read:
            return "save-file not-read";
        case SaveFile::Kind::loads:
            return "save-file loads " + quoted(file.text);
        case SaveFile::Kind::rejected:
            break;
    }
    return "save-file rejected " + quoted(file.text);
}

// Each event's line without its line end.
struct LineOf {
    // Eight hexadecimal digits, with the zeros in front.
    std::string operator()(const Screen& screen) const {
        // to_chars writes lowercase hexadecimal without leading zeros, and eight characters hold
        // any 32-bit value; a digest of 0xabc gives "abc", size 3, padded with five zeros to
        // "00000abc".
        std::array<char, 8> digits{};
        const char* end = std::to_chars(digits.data(), digits.data() + digits.size(), screen.digest, 16).ptr;
        const auto size = static_cast<std::size_t>(end - digits.data());
        return "screen " + std::string(digits.size() - size, '0') + std::string(digits.data(), size);
    }
    std::string operator()(const Answer& answer) const {
        // The word "unended" is added only when the answer's line had no line end, so an ended
        // answer's line stops after its quoted text.
        return "answer " + std::to_string(answer.number) + " " + quoted(answer.line) + (answer.ended ? "" : " unended");
    }
    std::string operator()(const Key& key) const {
        return "key " + std::to_string(key.number) + " " + quoted(key.bytes);
    }
    std::string operator()(const InputEnded& /*ended*/) const { return "input-ended"; }
    std::string operator()(const Seed& seed) const { return "seed " + std::to_string(seed.value); }
    std::string operator()(const Lock& lock) const {
        std::string text =
            std::string("lock ") + (lock.save_folder ? "save-folder " : "folder ") + lock_text(lock.status);
        // Only a lock that was not possible carries its quoted reason; "lock save-folder busy" or
        // "lock folder held" have none.
        return lock.status == platform::LockStatus::not_possible ? text + " " + quoted(lock.reason) : text;
    }
    std::string operator()(const SaveFile& file) const { return save_file_text(file); }
    std::string operator()(const Saved& saved) const {
        std::string text = "saved " + quoted(saved.text);
        // The kept name, and "changed" after it, appear only when kept_as is not empty; a changed
        // flag without a kept name is not written.
        if (!saved.kept_as.empty()) text += " kept " + quoted(saved.kept_as) + (saved.changed ? " changed" : "");
        return text;
    }
    std::string operator()(const SaveFailed& failed) const {
        return "save-failed " + quoted(failed.reason) + (failed.old_file_unchanged ? " old-file-unchanged" : "");
    }
    std::string operator()(const Advice& advice) const { return "advice " + quoted(advice.text); }
    std::string operator()(const OutputFailed& failed) const {
        return "output-failed " + std::to_string(failed.offset) + " " + quoted(failed.reason);
    }
    std::string operator()(const End& end) const { return "end " + std::to_string(end.status); }
};

}  // namespace

std::string recording_header(std::string_view game_version, const platform::ConsoleBehaviour& console,
                             std::string_view language) {
    // A recording with no language gets format_without_language, any other gets format_version;
    // the minor part appears only when it is not zero, so a minor of 2 makes "N.2".
    const int format = language.empty() ? format_without_language : format_version;
    const std::string minor = format_minor_version == 0 ? "" : "." + std::to_string(format_minor_version);
    // Lines come in a fixed order: format, comment, game, console, then language, which is left
    // out entirely for English.
    return "kestrune-recording " + std::to_string(format) + minor + "\n" +
           "# One game of Kestrune, as it was played: \"kestrune --replay FILE\" plays it back.\n" + "game " +
           quoted(game_version) + "\n" + "console output=" + (console.output_is_terminal ? "terminal" : "piped") +
           " clears=" + (console.clears_with_escapes() ? "escapes" : "form-feeds") +
           " pauses=" + (console.pauses_wait_for_key() ? "wait" : "go-on") + "\n" +
           (language.empty() ? std::string() : "language " + quoted(language) + "\n");
}

// The line end is added here, after the visitor, so that each LineOf branch returns its text
// without one.
std::string event_line(const Event& event) { return std::visit(LineOf{}, event) + "\n"; }

std::string recording_text(const Recording& recording) {
    std::string text = recording_header(recording.game_version, recording.console, recording.language);
    // Built from the same header and event lines that are written one by one during play, so the
    // whole text equals those pieces joined in order.
    for (const Event& event : recording.events) text += event_line(event);
    return text;
}

}  // namespace kestrune::record
