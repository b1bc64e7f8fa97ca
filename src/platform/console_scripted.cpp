// SPDX-License-Identifier: MIT
// The console of a system that has no console code of its own: the scripted console, given all
// of standard input as its answers and shown on standard output, through standard C++ streams
// alone. It plays as a piped game does (form feeds, pauses that go on at once).
#include <iostream>
#include <iterator>
#include <string>

#include "platform/scripted_console.hpp"

namespace kestrune::platform {

Console& system_console() {
    static ScriptedConsole console;
    static const bool ready = [] {
        console.type(std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()));
        console.show_on(*std::cout.rdbuf(), std::cerr);
        return true;
    }();
    static_cast<void>(ready);
    return console;
}

}  // namespace kestrune::platform
