// SPDX-License-Identifier: MIT
// Regeneration by progress counters that outlive each fight: every turn below the ceiling adds
// karma plus a share of the character's size, and only a counter strictly above 5000 pays out.
// Negative karma can make a counter fall; a full stat leaves its counter alone.
#include "combat/regeneration.hpp"

#include "core/dialogue.hpp"
#include "core/game_state.hpp"
#include "core/translation.hpp"

namespace kestrune {

void regenerate_mp() {
    // Every fight turn passes here first, so the cap holds for the whole fight.
    if (game.karma > 100) game.karma = 100;
    if (game.mp < game.max_mp) {
        game.mp_regen_progress += game.karma + game.hp + 20 * game.max_mp;
        // One mp per call at most, however far the counter has run ahead.
        if (game.mp_regen_progress > 5000) {
            out() << tr("Regenerated 1 mp!\n");
            game.mp += 1;
            game.mp_regen_progress -= 5000;
            return;
        }
    }
    out() << "\n";
}

void regenerate_hp() {
    if (game.has_troll_amulet != 1) return;
    if (game.hp < game.max_hp) {
        game.hp_regen_progress += game.karma + 20 * game.max_hp;
        // Every full 5000 points pay, and the gain is not capped: hp may pass max_hp.
        if (game.hp_regen_progress > 5000) {
            game.damage = game.hp_regen_progress / 5000;
            out() << tr_n("Regenerated %1$d hp!\n", "Regenerated %1$d hp!\n", game.damage, {game.damage});
            game.hp += game.damage;
            game.hp_regen_progress -= game.damage * 5000;
            return;
        }
    }
    out() << "\n";
}

}  // namespace kestrune
