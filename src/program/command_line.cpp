// SPDX-License-Identifier: MIT
// The command line: the help, the version, the options of recordings, and the refusal of any
// other argument.
#include "program/command_line.hpp"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/translation.hpp"
#include "core/version.hpp"
#include "program/message.hpp"
#include "program/recordings.hpp"

namespace kestrune {

namespace {

// The help, a text for each of its parts, so that a translator has each on its own; every line
// fits an 80-column terminal.
std::string help_text() {
    const std::string_view parts[] = {
        // TRANSLATORS: the first lines of --help: keep the program's name and the options; FILE,
        // SPEED, NEW and CAST are named as the options below name them, and the lines stay aligned.
        tr("Usage: kestrune [--help | --version]\n"
           "       kestrune [--record FILE]\n"
           "       kestrune --replay FILE [SPEED] [--record NEW | --cast CAST]\n"),
        "\n",
        // TRANSLATORS: "Save and quit" is the village menu's choice 7, named as it names it.
        tr("Kestrune is a single-player role-playing game for the console. Without\n"
           "arguments it starts the game: fight in the forest, shop in the village and\n"
           "challenge the champions of the arena. Your character is kept in Kestrune.sav\n"
           "in the current folder and is saved only by \"Save and quit\" in the village.\n"),
        "\n",
        tr("Play by typing the number of a choice and pressing Enter. Don't type letters:\n"
           "a line without a number repeats your previous answer.\n"),
        "\n",
        tr("Options:\n"),
        // TRANSLATORS: an option of --help: keep its name, and its explanation in the 18th column.
        tr("  -h, --help     print this help and exit\n"),
        // TRANSLATORS: an option of --help: keep its name, and its explanation in the 18th column.
        tr("      --version  print the version and exit\n"),
        // TRANSLATORS: an option of --help: keep its name, and its explanation in the 18th column.
        tr("      --record FILE\n"
           "                 play as usual and record the game in FILE, a new file, to\n"
           "                 watch it again or to send it with a bug report\n"),
        // TRANSLATORS: an option of --help: keep its name, and its explanation in the 18th column.
        // Space, + and - and q are the keys that a replay on a terminal obeys.
        tr("      --replay FILE [SPEED]\n"
           "                 play a recording back and check that this game does the\n"
           "                 same; it never touches Kestrune.sav. On a terminal, SPEED 2\n"
           "                 is twice as fast, Space shows the next screen, + and -\n"
           "                 change the speed and q stops; piped, it writes a transcript.\n"
           "                 With --record NEW, the recording is made anew in NEW.\n"
           "                 With --cast CAST, the replay is written in CAST, a new\n"
           "                 file, for asciinema to play: each screen stays as long as\n"
           "                 on a terminal at SPEED, and the verdict comes last.\n"
           "                 What a recording holds is shown as text, never obeyed, so\n"
           "                 a recording from anyone is safe to replay.\n"),
        "\n",
        tr("Exit status:\n"),
        // TRANSLATORS: an exit status of --help: keep its number, and its explanation in the 6th
        // column.
        tr("  0  the game was saved and ended, or this help or the version was printed,\n"
           "     or a replay did all that its recording holds\n"),
        // TRANSLATORS: an exit status of --help: keep its number, and its explanation in the 6th
        // column. "Save and quit" is the village menu's choice 7, named as it names it.
        tr("  1  the input ended before \"Save and quit\" (nothing was saved), a write\n"
           "     failed, Kestrune.sav is there but cannot be read, or another Kestrune\n"
           "     is running in this folder or with this save; a replay departed from\n"
           "     its recording\n"),
        // TRANSLATORS: an exit status of --help: keep its number, and its explanation in the 6th
        // column.
        tr("  2  an argument the game does not know; a recording that is missing,\n"
           "     unreadable, not a regular file, not a recording, of a newer format or\n"
           "     beyond a recording's limits; a FILE to record or a CAST that exists\n"
           "     already, is a name of the save's files (Kestrune.sav, its copies and\n"
           "     temporary files) or cannot be made; a CAST cut short, by a failed write\n"
           "     or at the limit of 64 MiB for a cast\n"),
    };
    std::string help;
    for (const std::string_view part : parts) help += part;
    return help;
}

// The slowest and the fastest replay on a terminal.
constexpr double slowest_replay = 0.1;
constexpr double fastest_replay = 100;

// What the options ask for: a game, recorded or not, or a replay, recorded anew, written as a
// cast, or neither.
struct Request {
    std::optional<std::string> record;
    std::optional<std::string> replay;
    std::optional<std::string> cast;
    double speed = 1;
};

// A replay's speed, when `argument` is one.
std::optional<double> speed_of(const std::string& argument) {
    char* end = nullptr;
    const double speed = std::strtod(argument.c_str(), &end);
    if (argument.empty() || *end != '\0' || !(speed >= slowest_replay && speed <= fastest_replay)) return std::nullopt;
    return speed;
}

// An argument that makes no request: one the game does not know, an option without its file, or
// a cast without the replay it is made from.
struct Refusal {
    std::string argument;
    bool needs_file = false;
    bool needs_replay = false;
};

// The file an option names, or nothing for an argument that is not such an option. A replay is
// recorded anew or written as a cast, not both.
std::optional<std::string>* file_of(std::string_view option, Request& request) {
    if (option == "--replay") return &request.replay;
    if (option == "--record" && !request.cast) return &request.record;
    if (option == "--cast" && !request.record) return &request.cast;
    return nullptr;
}

std::variant<Request, Refusal> request_of(std::span<const char* const> arguments) {
    Request request;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::string_view option = arguments[at];
        std::optional<std::string>* file = file_of(option, request);
        if (file == nullptr || *file) return Refusal{std::string(option)};
        if (at + 1 == arguments.size()) return Refusal{std::string(option), true};
        *file = arguments[++at];
        if (option == "--replay" && at + 1 < arguments.size()) {
            if (const auto speed = speed_of(arguments[at + 1])) {
                request.speed = *speed;
                ++at;
            }
        }
    }
    if (request.cast && !request.replay) return Refusal{"--cast", false, true};
    return request;
}

// Runs what the options ask for; the exit status.
int run_request(const Request& request, platform::Console& console) {
    if (request.cast) return cast_file(*request.replay, request.speed, *request.cast, console);
    if (request.replay) return replay_file(*request.replay, request.speed, request.record, console);
    return play_and_record(*request.record, console);
}

// Writes the answer to --help or --version; a write that fails is reported, not called success.
int answer(platform::Console& console, std::string_view text) {
    if (console.write(text) && console.flush()) return 0;
    Message(console) << tr("kestrune: could not write to standard output\n");
    return 1;
}

}  // namespace

std::optional<int> handle_command_line(std::span<const char* const> command_line, platform::Console& console) {
    // The program's name comes first; a program started with no name at all has no arguments.
    if (command_line.size() <= 1) return std::nullopt;
    const auto arguments = command_line.subspan(1);
    std::string first = arguments[0];
    const bool known = first == "--help" || first == "-h" || first == "--version";
    if (known && arguments.size() == 1) {
        // TRANSLATORS: the answer to --version; %1$s is the version, such as 0.9.
        if (first == "--version") return answer(console, tr("kestrune %1$s\n", {version}));
        return answer(console, help_text());
    }
    if (!known) {
        const auto request = request_of(arguments);
        if (const auto* asked = std::get_if<Request>(&request)) return run_request(*asked, console);
        const auto& refusal = std::get<Refusal>(request);
        if (refusal.needs_file) {
            // TRANSLATORS: %1$s is the option, --record, --replay or --cast.
            Message(console) << tr("kestrune: %1$s needs a file name (see kestrune --help)\n", {refusal.argument});
            return 2;
        }
        if (refusal.needs_replay) {
            Message(console) << tr("kestrune: --cast needs --replay FILE (see kestrune --help)\n");
            return 2;
        }
        first = refusal.argument;
    }
    // TRANSLATORS: %1$s is the argument as the player typed it.
    Message(console) << tr("kestrune: unexpected argument \"%1$s\" (see kestrune --help)\n",
                           {shown_name(known ? arguments[1] : first)});
    return 2;
}

}  // namespace kestrune
