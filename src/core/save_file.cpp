// SPDX-License-Identifier: MIT
// Loading, checking and saving the character. The store replaces the file atomically, so a failed
// save leaves the previous one as it was, and a file that did not load is kept beside it.
#include "core/save_file.hpp"

#include "core/game_state.hpp"
#include "core/number_scan.hpp"
#include "core/saved_fields.hpp"

namespace kestrune {

namespace {

platform::SaveStore* store = nullptr;
platform::SaveLocation location;
platform::SmallFile last_seen;  // what the game last loaded or saved at the file's name
bool keep_last_seen = false;    // ... which did not load, and no save has replaced it yet

}  // namespace

void attach_save(platform::SaveStore& save_store, const platform::SaveLocation& save) {
    store = &save_store;
    location = save;
    last_seen = {};
    keep_last_seen = false;
}

void remove_interrupted_saves() { store->remove_leftovers(location); }

SavedValues parse_save_file(std::string_view bytes, SavedValues values) {
    TextSource contents(bytes);
    for (std::int32_t& value : values) {
        // The first read that finds no number (or one beyond 32 bits) ends the load: that
        // value and all later ones stay as they were, and the checksum decides.
        const ScanResult result = scan_number(contents);
        if (result.status != ScanStatus::number) break;
        value = result.value;
    }
    return values;
}

std::string load_game() {
    last_seen = store->read(location, largest_save_file);
    keep_last_seen = false;
    if (last_seen.contents) restore_saved_values(game, parse_save_file(*last_seen.contents, saved_values(game)));
    return last_seen.unreadable;
}

void reject_loaded_file() { keep_last_seen = last_seen.found; }

std::int32_t compute_checksum() { return checksum_of(saved_values(game)); }

std::string save_file_text() {
    std::string text;
    for (const std::int32_t value : with_checksum(saved_values(game))) {
        if (!text.empty()) text += platform::text_line_end;
        text += std::to_string(value);
    }
    return text;
}

platform::ReplacementReport save_game() {
    platform::Replacement replacement{save_file_text(), last_seen, keep_last_seen, kept_file_suffix, largest_save_file};
    platform::ReplacementReport replaced = store->replace(location, replacement);
    if (!replaced.failure) {
        game.checksum = compute_checksum();
        last_seen = platform::SmallFile{};
        last_seen.found = true;
        last_seen.contents = std::move(replacement.contents);
        keep_last_seen = false;
    }
    return replaced;
}

}  // namespace kestrune
