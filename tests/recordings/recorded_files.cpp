// SPDX-License-Identifier: MIT
// Reading the lists of recordings and their files.
#include "recordings/recorded_files.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace kestrune::testing {

// Reads the whole file in binary mode, so line ends come back unchanged; a file that cannot be
// opened gives the stream no bytes, and the result is empty.
std::string contents_of(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> listed_recordings() {
    std::vector<std::string> names;
    std::istringstream list(contents_of(recordings_folder + "/recordings.list"));
    // Each line read becomes one name as it stands, so the order of the list is the order of the
    // tests.
    for (std::string line; std::getline(list, line);)
        if (!line.empty() && line[0] != '#') names.push_back(line);
    return names;
}

std::vector<Hostile> listed_hostile_recordings() {
    std::istringstream list(contents_of(recordings_folder + "/hostile/hostile.list"));
    std::vector<Hostile> listed;
    for (std::string line; std::getline(list, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        Hostile hostile;
        // A line such as "name 2" gives the name and status 2; a line without a number leaves
        // status at 0.
        words >> hostile.name >> hostile.status;
        listed.push_back(hostile);
    }
    return listed;
}

std::string test_name(std::string name) {
    // For example, "save-fails-1" becomes "save_fails_1".
    std::replace_if(
        name.begin(), name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
    return name;
}

std::string control_characters_in(const std::string& text) {
    std::string found;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        // A C1 control is two bytes in UTF-8, 0xC2 then 0x80 to 0x9F, so only that pair is
        // reported, at the offset of its 0xC2.
        const bool c1 = byte == 0xc2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9f &&
                        static_cast<unsigned char>(text[at + 1]) >= 0x80;
        // Each finding is added as "at N; ", with N the byte offset.
        if ((byte < 0x20 && byte != '\n') || byte == 0x7f || c1) found += "at " + std::to_string(at) + "; ";
    }
    return found;
}

}  // namespace kestrune::testing
