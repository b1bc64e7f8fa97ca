// SPDX-License-Identifier: MIT
// The planned failures and scripted letters of the test seams, and the plan from the environment.
#include "platform/testing/testing_plan.hpp"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/testing/name_pattern.hpp"

namespace kestrune::platform::testing {

namespace {

// One planned failure: `times` counts down with each call it takes, and an entry at zero stays in
// the list but is skipped from then on.
struct Failure {
    Call call;
    std::string name;
    int error;
    int times;
};

// A cap on how many bytes matching calls may move, used up as a Failure's count is.
struct Shortening {
    Call call;
    std::string name;
    std::size_t bytes;
    int times;
};

// A step to run before matching calls; `run` is moved in from before().
struct Step {
    Call call;
    std::string name;
    std::function<void()> run;
    int times;
};

// What the seams hold. Made on first use: the test build of the game plans its failures while
// the program's globals are still being made, in an order that C++ leaves open.
struct Plans {
    // Each list is searched front to back, so for the same call and name the earliest plan is used
    // up before a later one takes over.
    std::vector<Failure> planned;
    std::vector<Shortening> shortened;
    std::vector<Step> steps;
    std::deque<std::string> scripted_letters;
};

// A function-local static, built on the first call whatever the order of globals.
Plans& plans() {
    static Plans held;
    return held;
}

// The last part of a path, a folder's too ("saves/" is "saves").
std::string last_part(std::string path) {
    while (path.size() > 1 && path.find_last_of(platform::detail::path_separators) == path.size() - 1) path.pop_back();
    // With no separator left the whole path is the last part: "saves/Kestrune.sav" gives
    // "Kestrune.sav", and "saves/" gives "saves" after the trailing slash is dropped.
    const auto separator = path.find_last_of(platform::detail::path_separators);
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Exit status 3 marks a plan that could not be read.
[[noreturn]] void refuse(const std::string& why) {
    std::fprintf(stderr, "kestrune_with_faults: %s\n", why.c_str());
    std::exit(3);
}

// An empty text gives no parts, so an empty KESTRUNE_FAULTS plans nothing; a trailing separator
// adds no empty part, but two in a row do.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);) parts.push_back(part);
    return parts;
}

// One entry of KESTRUNE_FAULTS, "call:name:ERROR[:times]".
void plan_fault(const std::string& fault) {
    const std::vector<std::string> parts = split(fault, ':');
    // A fourth part counts only when it is all digits: "fsync:x:EIO:2" plans two failures,
    // "fsync:x:EIO:two" is refused.
    const bool counted =
        parts.size() == 4 && !parts[3].empty() && parts[3].find_first_not_of("0123456789") == std::string::npos;
    const auto& calls = detail::call_names();
    const auto& errors = detail::error_names();
    if ((parts.size() != 3 && !counted) || !calls.contains(parts[0]) || !errors.contains(parts[2]))
        refuse("cannot read the fault \"" + fault + "\"");
    fail(calls.at(parts[0]), parts[1], errors.at(parts[2]), counted ? std::stoi(parts[3]) : 1);
}

}  // namespace

// Every matching step runs and uses one of its runs, but at most one failure is taken, the first
// that matches.
std::optional<int> detail::planned_error(Call call, const std::string& path) {
    for (Step& step : plans().steps) {
        if (step.call != call || step.times == 0 || !matches(step.name, last_part(path))) continue;
        --step.times;
        step.run();
    }
    for (Failure& failure : plans().planned) {
        if (failure.call != call || failure.times == 0 || !matches(failure.name, last_part(path))) continue;
        --failure.times;
        return failure.error;
    }
    return std::nullopt;
}

std::optional<std::size_t> detail::planned_size(Call call, const std::string& path) {
    for (Shortening& shortening : plans().shortened) {
        if (shortening.call != call || shortening.times == 0 || !matches(shortening.name, last_part(path))) continue;
        --shortening.times;
        return shortening.bytes;
    }
    return std::nullopt;
}

// Scripted letters come back exactly as given, whatever `count` asks for.
std::string detail::scripted_or_random(std::size_t count) {
    std::deque<std::string>& scripted = plans().scripted_letters;
    if (scripted.empty()) return platform::detail::random_letters(count);
    std::string letters = std::move(scripted.front());
    scripted.pop_front();
    return letters;
}

void fail(Call call, const std::string& name, int error, int times) {
    // The wrappers go into the table before anything is planned, so the plan is seen from the next
    // call on.
    detail::wrap();
    plans().planned.push_back({call, name, error, times});
}

void shorten(Call call, const std::string& name, std::size_t bytes, int times) {
    detail::wrap();
    plans().shortened.push_back({call, name, bytes, times});
}

void before(Call call, const std::string& name, std::function<void()> step, int times) {
    detail::wrap();
    plans().steps.push_back({call, name, std::move(step), times});
}

void script_temporary_letters(std::vector<std::string> letters) {
    detail::wrap();
    plans().scripted_letters.assign(std::make_move_iterator(letters.begin()), std::make_move_iterator(letters.end()));
}

// The wrappers stay in the table; with empty lists they pass every call to the real system.
void reset() {
    plans().planned.clear();
    plans().shortened.clear();
    plans().steps.clear();
    plans().scripted_letters.clear();
}

void plan_from_environment() {
    // Faults are read in order and the first malformed one ends the program.
    if (const char* faults = std::getenv("KESTRUNE_FAULTS"))
        for (const std::string& fault : split(faults, ',')) plan_fault(fault);
    if (const char* letters = std::getenv("KESTRUNE_TEMPORARY_LETTERS")) script_temporary_letters(split(letters, ','));
    detail::plan_system_from_environment();
}

}  // namespace kestrune::platform::testing
