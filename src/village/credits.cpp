// SPDX-License-Identifier: MIT
// The credits, shown from the village menu, when the game ends and when a character is reset.
#include "village/credits.hpp"

#include "core/console.hpp"
#include "core/translation.hpp"

namespace kestrune {

// Each paragraph is passed to tr on its own, so a catalog translates the paragraphs one by one.
void show_credits() {
    // The blank lines between paragraphs are written as plain "\n" outside tr, so a translation
    // cannot change the spacing; within each paragraph, the line breaks belong to the translated
    // text and may differ from one catalog to another.
    out() << tr("Welcome to Kestrune.\n")
          << tr("I wrote this game as a project to learn programming, so it is rough in places.\n"
                "The point of the game is to gain levels, get better weapons and armor, and\n"
                "then beat all the champions of the arena. Some of them give special rewards\n"
                "when they are defeated.\n")
          << "\n"
          << tr("Everything in the game is controlled by inputing a number, then hitting\n"
                "enter. Don't try letters.\n")
          << "\n"
          << tr("A sequel is on its way. It will have a story, and gameplay with many\n"
                "tactical decisions. You will choose between several kinds of character,\n"
                "and there will be an inventory and magical items. But most of all, it\n"
                "will be a lot of fun.\n")
          << "\n"
          << tr("If you enjoyed Kestrune, please vote for it in the competition! -- Tamsin\n") << "\n";
}

}  // namespace kestrune
