// SPDX-License-Identifier: MIT
// The languages' catalogs as their .po files hold them (po/LL.po), read for the tests of their
// translations: each text's English and its translated forms.
#pragma once

#include <string>
#include <vector>

namespace kestrune::testing {

struct PoEntry {
    std::string context;                    // msgctxt: "page" for the browser page's texts
    std::string english;                    // msgid
    std::string english_plural;             // msgid_plural, for a text that counts
    std::vector<std::string> translations;  // msgstr, or msgstr[0], msgstr[1]...
    bool fuzzy = false;
};

// The entries of the .po file at `path` (the header left out), their escapes read.
std::vector<PoEntry> read_po_file(const std::string& path);

// The codes of the languages of po/ (po/LL.po), the pseudo-language among them.
std::vector<std::string> catalog_codes();

// The path of po/LL.po.
std::string po_file(const std::string& code);

}  // namespace kestrune::testing
