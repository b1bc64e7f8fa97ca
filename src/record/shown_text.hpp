// SPDX-License-Identifier: MIT
// Text that comes from a recording, as this game may show it. A recording is a file that anyone
// may write and send, so what it holds is shown as text and never obeyed: nothing in it can move
// the cursor, retitle the window, write the clipboard, answer for the player or pass for a line
// that the replay writes itself.
#pragma once

#include <string>
#include <string_view>

namespace kestrune::record {

enum class LineFeeds {
    kept,     // a text of several lines, as the store's reasons and advice may be
    escaped,  // a text within one line, as a file's name in a message
};

// `text` with its printable characters as they are, UTF-8 included, and every other character
// written visibly: \t, \r, \e (escape), \n (where line feeds are escaped), \x07 for a byte that
// is a control character or not UTF-8, \u009b for a control character of the C1 range or a mark
// that reorders a line. A text of several lines cannot pass for the marks of a transcript or a
// replay's verdict: each '[' is written \x5b, and a line of it that begins with "kestrune", in
// any case, has that first letter escaped. The result is shown as it is again: showing is
// idempotent.
std::string shown_as_text(std::string_view text, LineFeeds line_feeds = LineFeeds::kept);

}  // namespace kestrune::record
