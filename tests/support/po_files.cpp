// SPDX-License-Identifier: MIT
#include "support/po_files.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kestrune::testing {

namespace {

// The text of one quoted piece of a .po line, its escapes read.
std::string unquoted(const std::string& line) {
    // The text runs from the first quote to the last, so a quote escaped inside it stays part of
    // the text.
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    std::string text;
    for (std::size_t at = open + 1; at < close; ++at) {
        // A backslash that is the last character before the closing quote is kept as it stands.
        if (line[at] != '\\' || at + 1 >= close) {
            text += line[at];
            continue;
        }
        const char escaped = line[++at];
        text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

}  // namespace

std::vector<PoEntry> read_po_file(const std::string& path) {
    std::ifstream file(path);
    std::vector<PoEntry> entries;
    PoEntry entry;
    // The field that a following continuation line (one that starts with a quote) extends; null
    // until a keyword line names one.
    std::string* last = nullptr;
    const auto finish = [&] {
        // An entry with an empty msgid, such as the header, is left out, as is a run of blank
        // lines that gathered nothing.
        if (!entry.english.empty()) entries.push_back(entry);
        entry = PoEntry{};
        last = nullptr;
    };
    for (std::string line; std::getline(file, line);) {
        // The fuzzy flag comes from a "#," flags comment that precedes the entry's keywords.
        if (line.rfind("#,", 0) == 0 && line.find("fuzzy") != std::string::npos) entry.fuzzy = true;
        if (line.empty() || line[0] == '#') {
            // A blank line ends an entry; comment lines are passed over.
            if (line.empty()) finish();
            continue;
        }
        if (line[0] == '"') {
            if (last != nullptr) *last += unquoted(line);
        } else if (line.rfind("msgid_plural ", 0) == 0) {
            entry.english_plural = unquoted(line);
            last = &entry.english_plural;
        } else if (line.rfind("msgctxt ", 0) == 0) {
            entry.context = unquoted(line);
            last = &entry.context;
        } else if (line.rfind("msgid ", 0) == 0) {
            entry.english = unquoted(line);
            last = &entry.english;
        } else if (line.rfind("msgstr", 0) == 0) {
            entry.translations.push_back(unquoted(line));
            last = &entry.translations.back();
        }
    }
    // The last entry may end with the file rather than with a blank line.
    finish();
    return entries;
}

std::vector<std::string> catalog_codes() {
    std::vector<std::string> codes;
    for (const auto& file : std::filesystem::directory_iterator(KESTRUNE_PO_FOLDER))
        if (file.path().extension() == ".po") codes.push_back(file.path().stem().string());
    // Sorted because a directory's order of listing is unspecified.
    std::sort(codes.begin(), codes.end());
    return codes;
}

std::string po_file(const std::string& code) { return std::string(KESTRUNE_PO_FOLDER) + "/" + code + ".po"; }

}  // namespace kestrune::testing
