// SPDX-License-Identifier: MIT
// The table of saved fields and what follows from it.
#include "core/saved_fields.hpp"

#include <iterator>

namespace kestrune {

namespace {

// How a saved value counts in the checksum.
enum class Counts {
    not_at_all,  // checksum, beggar_helped and champions_beaten entry 0 go unchecked
    in_stats,    // a term of S1
    as_gold,     // multiplies S1
    as_is,       // added once: experience and next_level_experience
    in_prizes,   // a term of S2, worth 1337 each
};

// One value of the file: a field of the state, or an entry of champions_beaten.
struct SavedField {
    std::int32_t GameState::*member;  // null for a champions_beaten entry
    std::size_t champion;             // which entry, when `member` is null
    Counts counts;
};

constexpr SavedField field(std::int32_t GameState::*member, Counts counts) { return {member, 0, counts}; }
constexpr SavedField champion(std::size_t n) { return {nullptr, n, n == 0 ? Counts::not_at_all : Counts::in_prizes}; }

constexpr SavedField saved_fields[] = {
    field(&GameState::attack, Counts::in_stats),
    field(&GameState::defense, Counts::in_stats),
    field(&GameState::mp, Counts::in_stats),
    field(&GameState::max_mp, Counts::in_stats),
    field(&GameState::hp, Counts::in_stats),
    field(&GameState::max_hp, Counts::in_stats),
    field(&GameState::experience, Counts::as_is),
    field(&GameState::next_level_experience, Counts::as_is),
    field(&GameState::level, Counts::in_stats),
    field(&GameState::gold, Counts::as_gold),
    field(&GameState::karma, Counts::in_stats),
    field(&GameState::spells_known, Counts::in_stats),
    field(&GameState::checksum, Counts::not_at_all),
    field(&GameState::beggar_helped, Counts::not_at_all),
    champion(0),
    champion(1),
    champion(2),
    champion(3),
    champion(4),
    champion(5),
    champion(6),
    champion(7),
    champion(8),
    champion(9),
    champion(10),
    champion(11),
    champion(12),
    champion(13),
    champion(14),
    champion(15),
    champion(16),
    champion(17),
    champion(18),
    champion(19),
    champion(20),
    field(&GameState::has_elven_cape, Counts::in_prizes),
    field(&GameState::has_troll_amulet, Counts::in_prizes),
    field(&GameState::has_vampire_blade, Counts::in_prizes),
};
static_assert(std::size(saved_fields) == saved_value_count, "every saved value has its place in the table");
static_assert(std::tuple_size_v<decltype(GameState::champions_beaten)> == 21, "champions 0 to 20 are saved");

// The field of `state` that `saved` names; const or not, as `state` is.
template <typename State>
auto& field_of(State& state, const SavedField& saved) {
    return saved.member != nullptr ? state.*saved.member : state.champions_beaten[saved.champion];
}

std::uint32_t as_unsigned(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Where the checksum itself sits among the values.
constexpr std::size_t checksum_position = [] {
    std::size_t position = 0;
    while (saved_fields[position].member != &GameState::checksum) ++position;
    return position;
}();

}  // namespace

SavedValues saved_values(const GameState& state) {
    SavedValues values{};
    for (std::size_t i = 0; i < saved_value_count; ++i) values[i] = field_of(state, saved_fields[i]);
    return values;
}

void restore_saved_values(GameState& state, const SavedValues& values) {
    for (std::size_t i = 0; i < saved_value_count; ++i) field_of(state, saved_fields[i]) = values[i];
}

std::int32_t checksum_of(const SavedValues& values) {
    std::uint32_t s1 = 0;
    std::uint32_t gold = 0;
    std::uint32_t as_is = 0;
    std::uint32_t s2 = 0;
    for (std::size_t i = 0; i < saved_value_count; ++i) {
        const std::uint32_t value = as_unsigned(values[i]);
        switch (saved_fields[i].counts) {
            case Counts::not_at_all:
                break;
            case Counts::in_stats:
                s1 += value;
                break;
            case Counts::as_gold:
                gold = value;
                break;
            case Counts::as_is:
                as_is += value;
                break;
            case Counts::in_prizes:
                s2 += value;
                break;
        }
    }
    return static_cast<std::int32_t>(s1 * gold + as_is + s2 * 1337u);
}

bool checksum_matches(const SavedValues& values) { return values[checksum_position] == checksum_of(values); }

SavedValues with_checksum(SavedValues values) {
    values[checksum_position] = checksum_of(values);
    return values;
}

}  // namespace kestrune
