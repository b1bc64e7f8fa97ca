// SPDX-License-Identifier: MIT
// A strict reader of JSON values (RFC 8259), and the rules of an asciicast's header and events.
#include "support/asciicast.hpp"

#include <charconv>
#include <set>
#include <stdexcept>

#include "core/utf8_text.hpp"

namespace kestrune::testing {

namespace {

// A parsed value: true and false both set only the kind, so the truth value is not kept. An
// object's names and items are parallel vectors in the text's order, and a repeated name is kept
// twice for check_header to refuse.
struct Json {
    enum class Kind { null, boolean, number, string, array, object };
    Kind kind = Kind::null;
    bool integer = false;  // a number without a fraction or an exponent
    double number = 0;
    std::string text;
    std::vector<Json> items;         // of an array, or an object's values
    std::vector<std::string> names;  // an object's names, in the order of its values
};

// Reads one JSON value that makes up the whole text; throws with the reason where it is not one.
class JsonReader {
public:
    // The reader only views the text, which must outlive it; read_asciicast gives each line its
    // own reader, so positions count from the line's first byte.
    explicit JsonReader(std::string_view text) : text_(text) {}

    // After the value, only JSON whitespace may remain: for "[1] x" the value ends at byte 3,
    // space moves to byte 4, and the reader fails with "more after the value at byte 4".
    Json whole() {
        Json read = collection();
        space();
        if (at_ != text_.size()) fail("more after the value");
        return read;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw std::runtime_error(why + " at byte " + std::to_string(at_));
    }

    void space() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    // Consumes `word` only on an exact match; near the end, substr returns a shorter view that
    // simply does not match.
    bool take(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    // Skips whitespace as a side effect, so collection_of finds the bracket at at_.
    bool at_collection() {
        space();
        return at_ < text_.size() && (text_[at_] == '[' || text_[at_] == '{');
    }

    // A cast's lines nest two deep at most (the header's env): an array or an object whose values
    // are scalars or arrays and objects of scalars. Anything deeper is refused.
    Json collection() {
        // Depth comes from which reader each level passes down: the top collection's items may be
        // collections, but theirs may only be scalars. For [[[]]], the innermost '[' reaches
        // scalar and fails with "values nested too deep".
        if (!at_collection()) return scalar();
        return collection_of(
            [this] { return at_collection() ? collection_of([this] { return scalar(); }) : scalar(); });
    }

    template <typename Item>
    Json collection_of(Item item) {
        Json read;
        // Safe without a bounds check, because every caller has just seen '[' or '{' at at_
        // through at_collection.
        const char open = text_[at_++];
        read.kind = open == '[' ? Json::Kind::array : Json::Kind::object;
        const std::string_view close = open == '[' ? "]" : "}";
        space();
        // An empty [] or {} returns here; otherwise each pass reads one item, and a comma must be
        // followed by another. For "[1,]", scalar reaches ']' and number fails with "not a value".
        if (take(close)) return read;
        do {
            if (read.kind == Json::Kind::object) {
                space();
                if (at_ == text_.size() || text_[at_] != '"') fail("no name");
                read.names.push_back(string());
                space();
                if (!take(":")) fail("no colon");
            }
            read.items.push_back(item());
            space();
        } while (take(","));
        if (!take(close)) fail("no closing bracket");
        return read;
    }

    Json scalar() {
        space();
        Json read;
        // Anything that is not null, a boolean or a string falls to number, so a misspelt word
        // such as "nul" fails there with "not a value".
        if (take("null")) return read;
        if (take("true") || take("false")) {
            read.kind = Json::Kind::boolean;
            return read;
        }
        if (at_ == text_.size()) fail("no value");
        if (text_[at_] == '[' || text_[at_] == '{') fail("values nested too deep");
        if (text_[at_] == '"') {
            read.kind = Json::Kind::string;
            read.text = string();
        } else {
            read.kind = Json::Kind::number;
            number(read);
        }
        return read;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    void number(Json& read) {
        // The span from `start`, minus sign included, is what from_chars converts at the end.
        const std::size_t start = at_;
        const auto digits = [this] {
            const std::size_t from = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ - from;
        };
        take("-");
        if (take("0")) {
            // "0" and "-0" are accepted, but "01" is refused, as the grammar above requires.
            if (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') fail("a leading zero");
        } else if (digits() == 0) {
            fail("not a value");
        }
        // The integer flag follows the spelling, not the value: "10" is an integer, while "1.0"
        // and "1e2" are not.
        read.integer = true;
        if (take(".")) {
            read.integer = false;
            if (digits() == 0) fail("no digit after the point");
        }
        if (take("e") || take("E")) {
            read.integer = false;
            if (!take("+")) take("-");
            if (digits() == 0) fail("no digit in the exponent");
        }
        const auto converted = std::from_chars(text_.data() + start, text_.data() + at_, read.number);
        // from_chars reports an error here for a value too large for a double, such as "1e400".
        if (converted.ec != std::errc()) fail("a number out of range");
    }

    // Reads exactly four hex digits of either case, advancing past them: "00e9" gives 233.
    unsigned hex4() {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            if (at_ == text_.size()) fail("a short \\u escape");
            const char c = text_[at_];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) fail("not a hexadecimal digit");
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return code;
    }

    // Encodes one code point in one to four bytes: 0xe9 becomes 0xc3 0xa9. Callers pass at most
    // 0x10ffff, the largest value a surrogate pair can form, and never a surrogate itself.
    static void append_utf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    // A string's characters, decoded; its text must be UTF-8 without control characters.
    std::string string() {
        // Skips the opening quote, which every caller has already checked.
        ++at_;
        std::string read;
        for (;;) {
            if (at_ == text_.size()) fail("an unended string");
            const auto byte = static_cast<unsigned char>(text_[at_]);
            if (byte == '"') {
                ++at_;
                return read;
            }
            if (byte < 0x20) fail("a control character in a string");
            if (byte >= 0x80) {
                // Raw non-ASCII bytes are checked with first_character and copied unchanged; a
                // length of 0 means the bytes do not start a valid character.
                const std::size_t length = first_character(text_.substr(at_)).length;
                if (length == 0) fail("not UTF-8");
                read.append(text_.substr(at_, length));
                at_ += length;
                continue;
            }
            ++at_;
            if (byte != '\\') {
                read += static_cast<char>(byte);
                continue;
            }
            if (at_ == text_.size()) fail("an unended escape");
            const char escape = text_[at_++];
            // The two views run in parallel: the escape letter's index in `simple` picks the byte
            // in `meant`, so 'n' at index 5 gives a line feed.
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const std::size_t which = simple.find(escape); which != std::string_view::npos) {
                read += meant[which];
                continue;
            }
            if (escape != 'u') fail("an unknown escape");
            unsigned code = hex4();
            if (code >= 0xdc00 && code <= 0xdfff) fail("a lone low surrogate");
            if (code >= 0xd800 && code <= 0xdbff) {
                if (!take("\\u")) fail("a lone high surrogate");
                const unsigned low = hex4();
                if (low < 0xdc00 || low > 0xdfff) fail("a high surrogate without its low one");
                code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
            }
            append_utf8(read, code);
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

// Returns the first value under `name`, or nullptr when there is none; check_header refuses
// duplicate names before using it.
const Json* member(const Json& object, std::string_view name) {
    for (std::size_t i = 0; i < object.names.size(); ++i)
        if (object.names[i] == name) return &object.items[i];
    return nullptr;
}

// Each field the header may hold, with its type; the three that it must hold first.
void check_header(const Json& header, Asciicast& cast) {
    if (header.kind != Json::Kind::object) throw std::runtime_error("the header is not an object");
    const std::set<std::string> names(header.names.begin(), header.names.end());
    if (names.size() != header.names.size()) throw std::runtime_error("a field of the header comes twice");
    const auto integer = [](const Json* field) { return field && field->kind == Json::Kind::number && field->integer; };
    const Json* version = member(header, "version");
    // Only the integer spelling passes, so "version": 2.0 is refused even though its value equals
    // 2.
    if (!integer(version) || version->number != 2) throw std::runtime_error("the version is not the integer 2");
    const Json* width = member(header, "width");
    const Json* height = member(header, "height");
    if (!integer(width) || !integer(height) || width->number < 1 || height->number < 1)
        throw std::runtime_error("the width or the height is not a positive integer");
    // The conversions cannot lose a sign, since both values are already known to be integers of at
    // least 1.
    cast.width = static_cast<long long>(width->number);
    cast.height = static_cast<long long>(height->number);
    for (std::size_t i = 0; i < header.names.size(); ++i) {
        const std::string& name = header.names[i];
        const Json& field = header.items[i];
        // Names other than the three required ones start as not fitting, so a name outside this
        // list is refused. An empty env or theme object fits.
        bool fits = name == "version" || name == "width" || name == "height";
        if (name == "timestamp") fits = integer(&field);
        if (name == "duration" || name == "idle_time_limit") fits = field.kind == Json::Kind::number;
        if (name == "command" || name == "title") fits = field.kind == Json::Kind::string;
        if (name == "env" || name == "theme") {
            fits = field.kind == Json::Kind::object;
            for (const Json& item : field.items) fits = fits && item.kind == Json::Kind::string;
        }
        if (!fits) throw std::runtime_error("the header's field \"" + name + "\" is unknown or not of its type");
    }
}

}  // namespace

std::variant<Asciicast, std::string> read_asciicast(std::string_view text) {
    Asciicast cast;
    std::size_t line_number = 1;
    try {
        // With the final newline required, every find below finds a line end, and `end` is never
        // npos.
        if (text.empty() || text.back() != '\n') throw std::runtime_error("the last line has no line end");
        for (std::size_t at = 0; at < text.size(); ++line_number) {
            const std::size_t end = text.find('\n', at);
            // An empty line reaches scalar at the end of its text and fails with "no value"; a
            // trailing '\r' counts as whitespace and passes.
            const Json line = JsonReader(text.substr(at, end - at)).whole();
            at = end + 1;
            if (line_number == 1) {
                check_header(line, cast);
                continue;
            }
            if (line.kind != Json::Kind::array || line.items.size() != 3)
                throw std::runtime_error("an event is not an array of three");
            const Json& time = line.items[0];
            const Json& code = line.items[1];
            const Json& data = line.items[2];
            if (time.kind != Json::Kind::number || time.number < 0) throw std::runtime_error("no time");
            // Equal times are allowed; only a time earlier than the event before it is refused.
            if (!cast.events.empty() && time.number < cast.events.back().time)
                throw std::runtime_error("the time goes back");
            if (code.kind != Json::Kind::string ||
                (code.text != "o" && code.text != "i" && code.text != "m" && code.text != "r"))
                throw std::runtime_error("an unknown code");
            if (data.kind != Json::Kind::string) throw std::runtime_error("the data is not a string");
            cast.events.push_back({time.number, code.text, data.text});
        }
    } catch (const std::runtime_error& error) {
        return "line " + std::to_string(line_number) + ": " + error.what();
    }
    return cast;
}

}  // namespace kestrune::testing
