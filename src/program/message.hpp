// SPDX-License-Identifier: MIT
// The game's messages about itself (a failed save, a lock, the end of the input, a refused
// argument), each a whole text in the player's language (tr()), given whole to the console's
// report().
#pragma once

#include <string>
#include <string_view>

#include "platform/console.hpp"

namespace kestrune {

// Used as a statement, Message(console) << tr("...%1$d...\n", {n}); the message goes to the
// console at the end of that statement, in one piece.
class Message {
public:
    explicit Message(platform::Console& console) : console_(console) {}
    ~Message() { console_.report(text_); }
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    Message& operator<<(std::string_view piece) {
        text_ += piece;
        return *this;
    }
    Message& operator<<(const char* piece) { return *this << std::string_view(piece); }

private:
    platform::Console& console_;
    std::string text_;
};

}  // namespace kestrune
