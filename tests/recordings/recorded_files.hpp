// SPDX-License-Identifier: MIT
// The recordings this folder keeps for the tests: the recorded games that recordings.list names,
// the hostile ones that hostile/hostile.list names with the status their replay ends with, and
// what a terminal would obey in a text that the game showed.
#pragma once

#include <string>
#include <vector>

namespace kestrune::testing {

// This folder, where NAME.rec and NAME.txt are, and hostile/. Inline, so that a constant of a
// test that is made from it is made after it.
inline const std::string recordings_folder = KESTRUNE_RECORDINGS;

// The bytes of a file, or "" when it cannot be read.
std::string contents_of(const std::string& path);

// The names in recordings.list: one a line; empty lines and lines that begin with # are comments.
std::vector<std::string> listed_recordings();

struct Hostile {
    std::string name;
    int status = 0;
};
std::vector<Hostile> listed_hostile_recordings();

// A recording's name as a test's name: what is not a letter or a digit as '_'.
std::string test_name(std::string name);

// Where the bytes are that a terminal would obey: C0 but the line feed, DEL, and the C1 range in
// UTF-8; "" when there are none.
std::string control_characters_in(const std::string& text);

}  // namespace kestrune::testing
