// SPDX-License-Identifier: MIT
// Comparing events, as a replay does.
#include "record/events.hpp"

namespace kestrune::record {

namespace {

struct SameAs {
    const Event& replayed;

    bool operator()(const Screen& recorded) const { return std::get<Screen>(replayed).digest == recorded.digest; }
    bool operator()(const Answer& recorded) const {
        const auto& other = std::get<Answer>(replayed);
        return other.number == recorded.number && other.line == recorded.line && other.ended == recorded.ended;
    }
    bool operator()(const Key& recorded) const { return std::get<Key>(replayed).number == recorded.number; }
    bool operator()(const InputEnded& /*recorded*/) const { return true; }
    bool operator()(const Seed& recorded) const { return std::get<Seed>(replayed).value == recorded.value; }
    bool operator()(const Lock& recorded) const {
        const auto& other = std::get<Lock>(replayed);
        return other.save_folder == recorded.save_folder && other.status == recorded.status &&
               other.reason == recorded.reason;
    }
    bool operator()(const SaveFile& recorded) const {
        const auto& other = std::get<SaveFile>(replayed);
        return other.kind == recorded.kind && other.reason == recorded.reason && other.values == recorded.values;
    }
    bool operator()(const Saved& recorded) const {
        const auto& other = std::get<Saved>(replayed);
        return other.values == recorded.values && other.kept_as == recorded.kept_as &&
               other.changed == recorded.changed;
    }
    bool operator()(const SaveFailed& recorded) const {
        const auto& other = std::get<SaveFailed>(replayed);
        return other.reason == recorded.reason && other.old_file_unchanged == recorded.old_file_unchanged;
    }
    bool operator()(const Advice& recorded) const { return std::get<Advice>(replayed).text == recorded.text; }
    bool operator()(const OutputFailed& recorded) const {
        const auto& other = std::get<OutputFailed>(replayed);
        return other.offset == recorded.offset && other.reason == recorded.reason;
    }
    bool operator()(const End& recorded) const { return std::get<End>(replayed).status == recorded.status; }
};

}  // namespace

bool same_event(const Event& recorded, const Event& replayed) {
    return recorded.index() == replayed.index() && std::visit(SameAs{replayed}, recorded);
}

int input_number(const Event& event) {
    if (const auto* answer = std::get_if<Answer>(&event)) return answer->number;
    if (const auto* key = std::get_if<Key>(&event)) return key->number;
    return 0;
}

bool is_complete(const Recording& recording) {
    return !recording.events.empty() && std::holds_alternative<End>(recording.events.back());
}

}  // namespace kestrune::record
