// SPDX-License-Identifier: MIT
// Comparing events, as a replay does.
#include "record/events.hpp"

#include "record/shown_text.hpp"

namespace kestrune::record {

namespace {

// The store's words as the game shows them: a reason or a name within a line of a message, and
// the advice, lines of its own on the screen (as a failed save's reason, which has a line too).
std::string shown_in_line(const std::string& text) { return shown_as_text(text, LineFeeds::escaped); }
// Reasons and names sit inside one line of a message, so their line feeds are escaped; advice and
// a failed save's reason keep theirs, since they take whole lines of their own.
std::string shown_in_lines(const std::string& text) { return shown_as_text(text, LineFeeds::kept); }

// Equal as the game shows them: a recording's hostile text is compared with what the replay
// made of it.
bool same_shown(const std::string& a, const std::string& b, std::string (*shown)(const std::string&)) {
    // Equal bytes settle it at once, so the conversion runs only when the raw texts differ.
    return a == b || shown(a) == shown(b);
}

// Visits the recorded alternative and reads the same one from `replayed` with std::get, so it must
// only be used after the two variants are known to hold the same kind, or std::get throws.
struct SameAs {
    const Event& replayed;

    // The digest alone is compared, because a file keeps no screen text.
    bool operator()(const Screen& recorded) const { return std::get<Screen>(replayed).digest == recorded.digest; }
    bool operator()(const Answer& recorded) const {
        const auto& other = std::get<Answer>(replayed);
        return other.number == recorded.number && other.line == recorded.line && other.ended == recorded.ended;
    }
    bool operator()(const Key& recorded) const { return std::get<Key>(replayed).number == recorded.number; }
    // InputEnded carries nothing, so the matching kind is the whole test.
    bool operator()(const InputEnded& /*recorded*/) const { return true; }
    bool operator()(const Seed& recorded) const { return std::get<Seed>(replayed).value == recorded.value; }
    bool operator()(const Lock& recorded) const {
        const auto& other = std::get<Lock>(replayed);
        return other.save_folder == recorded.save_folder && other.status == recorded.status &&
               same_shown(other.reason, recorded.reason, shown_in_line);
    }
    bool operator()(const SaveFile& recorded) const {
        const auto& other = std::get<SaveFile>(replayed);
        return other.kind == recorded.kind && same_shown(other.reason, recorded.reason, shown_in_line) &&
               with_plain_line_ends(other.text) == with_plain_line_ends(recorded.text);
    }
    bool operator()(const Saved& recorded) const {
        const auto& other = std::get<Saved>(replayed);
        return with_plain_line_ends(other.text) == with_plain_line_ends(recorded.text) &&
               same_shown(other.kept_as, recorded.kept_as, shown_in_line) && other.changed == recorded.changed;
    }
    bool operator()(const SaveFailed& recorded) const {
        const auto& other = std::get<SaveFailed>(replayed);
        return same_shown(other.reason, recorded.reason, shown_in_lines) &&
               other.old_file_unchanged == recorded.old_file_unchanged;
    }
    bool operator()(const Advice& recorded) const {
        return same_shown(std::get<Advice>(replayed).text, recorded.text, shown_in_lines);
    }
    bool operator()(const OutputFailed& recorded) const {
        const auto& other = std::get<OutputFailed>(replayed);
        return other.offset == recorded.offset && same_shown(other.reason, recorded.reason, shown_in_line);
    }
    bool operator()(const End& recorded) const { return std::get<End>(replayed).status == recorded.status; }
};

}  // namespace

std::string with_plain_line_ends(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    // Each pass searches the shrunk view from its start; a lone '\r' is kept, so "a\r\nb\r" gives
    // "a\nb\r".
    for (std::size_t end = text.find("\r\n"); end != std::string_view::npos; end = text.find("\r\n")) {
        plain.append(text.substr(0, end));
        plain += '\n';
        text.remove_prefix(end + 2);
    }
    plain.append(text);
    return plain;
}

// Works on a copy and rewrites only the store's words; since the variant holds one alternative, at
// most one of these branches applies.
Event as_shown(const Event& event) {
    Event shown = event;
    if (auto* lock = std::get_if<Lock>(&shown)) lock->reason = shown_in_line(lock->reason);
    if (auto* file = std::get_if<SaveFile>(&shown)) file->reason = shown_in_line(file->reason);
    if (auto* saved = std::get_if<Saved>(&shown)) saved->kept_as = shown_in_line(saved->kept_as);
    // Advice and a failed save's reason keep their line feeds, like the comparison in SaveFailed
    // and Advice above.
    if (auto* failed = std::get_if<SaveFailed>(&shown)) failed->reason = shown_in_lines(failed->reason);
    if (auto* advice = std::get_if<Advice>(&shown)) advice->text = shown_in_lines(advice->text);
    if (auto* output = std::get_if<OutputFailed>(&shown)) output->reason = shown_in_line(output->reason);
    return shown;
}

bool same_event(const Event& recorded, const Event& replayed) {
    // The index test comes first and short-circuits, which is what keeps SameAs's std::get from
    // throwing on a different kind.
    return recorded.index() == replayed.index() && std::visit(SameAs{replayed}, recorded);
}

int input_number(const Event& event) {
    if (const auto* answer = std::get_if<Answer>(&event)) return answer->number;
    if (const auto* key = std::get_if<Key>(&event)) return key->number;
    return 0;
}

// An empty recording counts as cut short, and only an End as the very last event makes it
// complete.
bool is_complete(const Recording& recording) {
    return !recording.events.empty() && std::holds_alternative<End>(recording.events.back());
}

}  // namespace kestrune::record
