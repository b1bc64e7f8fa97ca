// SPDX-License-Identifier: MIT
// Loading, checking and saving the character. The file is replaced atomically, so a failed
// save leaves the previous one as it was, and a file that did not load is kept beside it.
#include "core/save_file.hpp"

#include <array>
#include <sstream>

#include "core/game_state.hpp"
#include "core/number_scan.hpp"
#include "platform/platform.hpp"

namespace kestrune {

namespace {

constexpr std::size_t saved_value_count = 38;

// The saved fields in the order of the file.
std::array<std::int32_t*, saved_value_count> saved_fields() {
    std::array<std::int32_t*, saved_value_count> fields{
        &game.attack,   &game.defense,      &game.mp,         &game.max_mp,
        &game.hp,       &game.max_hp,       &game.experience, &game.next_level_experience,
        &game.level,    &game.gold,         &game.karma,      &game.spells_known,
        &game.checksum, &game.beggar_helped};
    std::size_t next = 14;
    for (std::int32_t& beaten : game.champions_beaten) fields[next++] = &beaten;
    fields[next++] = &game.has_elven_cape;
    fields[next++] = &game.has_troll_amulet;
    fields[next] = &game.has_vampire_blade;
    return fields;
}

std::uint32_t as_unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

bool file_found = false;     // the last load found something at the file's name
bool keep_old_file = false;  // ... which did not load, and no save has replaced it yet

}  // namespace

void remove_interrupted_saves() { platform::remove_leftover_temporaries(save_file_name); }

void load_game() {
    platform::SmallFile file = platform::read_small_file(save_file_name, largest_save_file);
    file_found = file.found;
    keep_old_file = false;
    if (!file.contents) return;
    std::stringbuf contents(std::move(*file.contents), std::ios::in);
    for (std::int32_t* field : saved_fields()) {
        // The first read that finds no number (or one beyond 32 bits) ends the load: that
        // field and all later ones keep their values, and the checksum decides.
        const ScanResult result = scan_number(contents);
        if (result.status != ScanStatus::number) return;
        *field = result.value;
    }
}

void reject_loaded_file() { keep_old_file = file_found; }

std::int32_t compute_checksum() {
    const std::uint32_t s1 = as_unsigned(game.attack) + as_unsigned(game.defense) + as_unsigned(game.mp) +
                             as_unsigned(game.max_mp) + as_unsigned(game.hp) + as_unsigned(game.max_hp) +
                             as_unsigned(game.level) + as_unsigned(game.karma) + as_unsigned(game.spells_known);
    std::uint32_t s2 =
        as_unsigned(game.has_elven_cape) + as_unsigned(game.has_troll_amulet) + as_unsigned(game.has_vampire_blade);
    for (std::size_t n = 1; n < game.champions_beaten.size(); ++n) s2 += as_unsigned(game.champions_beaten[n]);
    const std::uint32_t sum = s1 * as_unsigned(game.gold) + as_unsigned(game.experience) +
                              as_unsigned(game.next_level_experience) + s2 * 1337u;
    return static_cast<std::int32_t>(sum);
}

std::string save_file_text() {
    std::string text;
    for (const std::int32_t* field : saved_fields()) {
        if (!text.empty()) text += platform::text_line_end;
        text += std::to_string(*field);
    }
    return text;
}

std::optional<platform::ReplaceFailure> save_game() {
    auto failure = platform::replace_file(save_file_name, save_file_text(),
                                          keep_old_file ? std::optional<std::string>(kept_file_suffix) : std::nullopt);
    if (!failure) keep_old_file = false;
    return failure;
}

}  // namespace kestrune
