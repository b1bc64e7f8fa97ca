// SPDX-License-Identifier: MIT
// Reading a .mo file, and the plural rule of its header.
#include "core/catalog.hpp"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <utility>

namespace kestrune {

namespace {

// The operators' precedence, C's: the ternary loosest, "!" tightest; "(" waits on the stack for
// its ")", "?" for its ":".
int precedence(std::string_view operation) {
    // "?" and "?:" share the loosest level, 1. Anything not in the table, which here can only be
    // "(", gets 0, so no precedence test ever moves an open parenthesis off the stack.
    constexpr std::pair<std::string_view, int> table[] = {
        {"?", 1}, {"?:", 1}, {"||", 2}, {"&&", 3}, {"==", 4}, {"!=", 4}, {"<=", 5}, {">=", 5},
        {"<", 5}, {">", 5},  {"+", 6},  {"-", 6},  {"*", 7},  {"/", 7},  {"%", 7},  {"!", 8}};
    for (const auto& [name, level] : table)
        if (name == operation) return level;
    return 0;  // "("
}

// The binary operators, a longer one before the shorter one it begins with.
constexpr std::string_view binary_operators[] = {"||", "&&", "==", "!=", "<=", ">=", "<", ">", "+", "-", "*", "/", "%"};

// How many values an operation takes from the stack.
int operands(std::string_view operation) {
    // "n" and "#" push a value and take none, "!" takes one, and "?:" takes three: the condition,
    // the yes value and the no value. A "?" never reaches the steps, because a rule that still
    // holds one is refused.
    if (operation == "n" || operation == "#") return 0;
    if (operation == "!") return 1;
    return operation == "?:" ? 3 : 2;
}

// The rule's steps in postfix order, read by the shunting-yard method, which needs no recursion
// however deep the parentheses nest (a catalog may be a stranger's); nothing when the text is not
// a rule.
std::optional<std::vector<PluralRule::Step>> postfix(std::string_view text) {
    std::vector<PluralRule::Step> steps;
    std::vector<std::string_view> waiting;  // operators, "(" and "?"
    const auto move_while = [&](auto condition) {
        while (!waiting.empty() && condition(waiting.back())) {
            steps.push_back({waiting.back()});
            waiting.pop_back();
        }
    };
    // Tracks whether a value ("n", a number, "(" or "!") or an operator comes next. A token in the
    // wrong place returns nothing. For "n n", the second n matches no binary operator and is
    // refused.
    bool operand_next = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        if (std::isspace(static_cast<unsigned char>(rest[0])) != 0) {
            ++at;
        } else if (operand_next && rest[0] == 'n') {
            steps.push_back({"n"});
            operand_next = false;
            ++at;
        } else if (operand_next && std::isdigit(static_cast<unsigned char>(rest[0])) != 0) {
            // The digits build up in unsigned 64 bits, so a number longer than that wraps modulo
            // 2^64 rather than being refused.
            std::uint64_t number = 0;
            for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
                number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
            steps.push_back({"#", number});
            operand_next = false;
        } else if (operand_next && (rest[0] == '(' || (rest[0] == '!' && !rest.starts_with("!=")))) {
            waiting.emplace_back(rest[0] == '(' ? "(" : "!");  // "!" binds to what follows: nothing moves
            ++at;
        } else if (operand_next) {
            return std::nullopt;
        } else if (rest[0] == ')') {
            // Stops at a "?" as well as a "(". In "(n ? 1)", the ")" finds the "?" on top and the
            // rule is refused.
            move_while([](std::string_view operation) { return operation != "(" && operation != "?"; });
            if (waiting.empty() || waiting.back() != "(") return std::nullopt;
            waiting.pop_back();
            ++at;
        } else if (rest[0] == '?') {
            // The ternary groups to the right: a ternary waiting before it stays.
            move_while([](std::string_view operation) { return precedence(operation) > 1; });
            // For "n ? 1 : n ? 2 : 3", the first "?:" (level 1) stays when the second "?" arrives.
            // The steps become n 1 n 2 3 ?: ?:, so the second ternary is the no value of the
            // first.
            waiting.emplace_back("?");
            operand_next = true;
            ++at;
        } else if (rest[0] == ':') {
            // Moves the operators of the yes branch out, then turns its "?" into "?:", which waits
            // for the no branch. A ":" with no "?" before it, or one cut off by an open "(", is
            // refused.
            move_while([](std::string_view operation) { return operation != "?" && operation != "("; });
            if (waiting.empty() || waiting.back() != "?") return std::nullopt;
            waiting.back() = "?:";
            operand_next = true;
            ++at;
        } else {
            const auto* found = std::find_if(std::begin(binary_operators), std::end(binary_operators),
                                             [&](std::string_view operation) { return rest.starts_with(operation); });
            if (found == std::end(binary_operators)) return std::nullopt;
            const int level = precedence(*found);
            // Operators of equal level leave first, so operators group to the left. "n - 1 - 1"
            // becomes n 1 - 1 -, which is (n - 1) - 1.
            move_while([level](std::string_view operation) { return precedence(operation) >= level; });
            waiting.push_back(*found);
            operand_next = true;
            at += found->size();
        }
    }
    // Text that ends where a value is expected, such as empty text or "n +", is refused.
    if (operand_next) return std::nullopt;
    move_while([](std::string_view operation) { return operation != "(" && operation != "?"; });
    // A "(" or "?" still waiting means a parenthesis without its ")" or a ternary without its ":".
    if (!waiting.empty()) return std::nullopt;
    // Each operator finds its operands, and one value is left: the form.
    std::size_t values = 0;
    // For "n != 1" the stack depth runs 1, 2, 1. This check lets form() take its operands without
    // testing the stack.
    for (const PluralRule::Step& step : steps) {
        const auto taken = static_cast<std::size_t>(operands(step.operation));
        if (values < taken) return std::nullopt;
        values = values - taken + 1;
    }
    if (values != 1) return std::nullopt;
    return steps;
}

// Works in unsigned 64 bits. Comparisons are unsigned, "-" wraps, and division or remainder by
// zero gives 0.
std::uint64_t applied(std::string_view operation, std::uint64_t x, std::uint64_t y) {
    if (operation == "||") return x != 0 || y != 0 ? 1 : 0;
    if (operation == "&&") return x != 0 && y != 0 ? 1 : 0;
    if (operation == "*") return x * y;
    if (operation == "/") return y == 0 ? 0 : x / y;
    if (operation == "%") return y == 0 ? 0 : x % y;
    if (operation == "+") return x + y;
    if (operation == "-") return x - y;
    if (operation == "<") return x < y ? 1 : 0;
    if (operation == "<=") return x <= y ? 1 : 0;
    if (operation == ">") return x > y ? 1 : 0;
    if (operation == ">=") return x >= y ? 1 : 0;
    if (operation == "==") return x == y ? 1 : 0;
    return x != y ? 1 : 0;  // "!="
}

constexpr std::uint32_t mo_magic = 0x950412de;

// A 32-bit number of the file at `at`, in its byte order.
std::optional<std::uint32_t> word(std::string_view bytes, std::size_t at, bool swapped) {
    // Tested as a subtraction, so a large `at` cannot overflow `at + 4`.
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]));
        // Without the swap the first byte is the lowest, which is little-endian. With the swap it
        // is the highest.
        value |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return value;
}

// The value of `field` in a catalog's header ("Plural-Forms: nplurals=2; plural=(n != 1);").
std::string_view header_field(std::string_view header, std::string_view field) {
    // The first place `field` occurs anywhere in the header, up to the end of that line; empty
    // when it is absent.
    const std::size_t at = header.find(field);
    if (at == std::string_view::npos) return {};
    header.remove_prefix(at + field.size());
    return header.substr(0, header.find('\n'));
}

}  // namespace

std::optional<PluralRule> PluralRule::parse(std::string_view expression) {
    std::optional<std::vector<Step>> steps = postfix(expression);
    if (!steps) return std::nullopt;
    return PluralRule(std::move(*steps));
}

// Relies on postfix() having checked the stack depth, so back() and pop_back() never meet an empty
// stack.
std::uint64_t PluralRule::form(std::uint64_t count) const {
    std::vector<std::uint64_t> values;
    for (const Step& step : steps_) {
        if (step.operation == "n" || step.operation == "#") {
            values.push_back(step.operation == "n" ? count : step.number);
        } else if (step.operation == "!") {
            values.back() = values.back() == 0 ? 1 : 0;
        } else if (step.operation == "?:") {
            // The no value is on top and the yes value below it. The condition below both is
            // replaced by the chosen one.
            const std::uint64_t no = values.back();
            values.pop_back();
            const std::uint64_t yes = values.back();
            values.pop_back();
            values.back() = values.back() != 0 ? yes : no;
        } else {
            const std::uint64_t y = values.back();
            values.pop_back();
            values.back() = applied(step.operation, values.back(), y);
        }
    }
    return values.back();
}

// A piece keeps an offset and a length, not a pointer, so the views that text() builds stay valid
// when the catalog is moved, as it is on return.
std::optional<Catalog> Catalog::read(std::string bytes) {
    Catalog catalog;
    catalog.bytes_ = std::move(bytes);
    const std::string_view all = catalog.bytes_;
    const auto magic = word(all, 0, false);
    if (!magic || (*magic != mo_magic && *magic != 0xde120495)) return std::nullopt;
    // The byte-reversed magic marks a file written in the other byte order, so every later word is
    // read swapped.
    const bool swapped = *magic != mo_magic;
    // The header words at 8, 12 and 16: the number of entries and the offsets of the tables of
    // originals and translations.
    const auto count = word(all, 8, swapped);
    const auto originals = word(all, 12, swapped);
    const auto translations = word(all, 16, swapped);
    if (!count || !originals || !translations) return std::nullopt;
    // Each table entry is 8 bytes: a length, then an offset. The position is counted in
    // std::size_t so a large index cannot overflow. The offset is tested first so that `all.size()
    // - *at` cannot underflow.
    const auto piece = [&](std::size_t table, std::uint32_t index) -> std::optional<Piece> {
        const auto size = word(all, table + 8 * std::size_t{index}, swapped);
        const auto at = word(all, table + 8 * std::size_t{index} + 4, swapped);
        if (!size || !at || *at > all.size() || all.size() - *at < *size) return std::nullopt;
        return Piece{*at, *size};
    };
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto original = piece(*originals, i);
        const auto translation = piece(*translations, i);
        if (!original || !translation) return std::nullopt;
        catalog.entries_.push_back({*original, *translation});
    }
    const auto singular = [&](const Entry& entry) {
        const std::string_view original = catalog.text(entry.original);
        return original.substr(0, original.find('\0'));
    };
    // entry() finds by binary search, which needs the singulars in order. Entries that compare
    // equal are allowed, and entry() finds the first of them.
    if (!std::is_sorted(catalog.entries_.begin(), catalog.entries_.end(),
                        [&](const Entry& a, const Entry& b) { return singular(a) < singular(b); }))
        return std::nullopt;
    // The header is the entry with empty English. From "nplurals=2; plural=(n != 1);" the rule
    // read is "(n != 1)".
    if (const Entry* header = catalog.entry("")) {
        std::string_view rule = header_field(catalog.text(header->translation), "plural=");
        if (!rule.empty() && rule.back() == ';') rule.remove_suffix(1);
        if (!rule.empty()) {
            // A rule that does not parse refuses the whole catalog. A header without "plural="
            // leaves plural_ empty, and find_plural then uses the English rule.
            catalog.plural_ = PluralRule::parse(rule);
            if (!catalog.plural_) return std::nullopt;
        }
    }
    return catalog;
}

const Catalog::Entry* Catalog::entry(std::string_view english) const {
    // Compares only the singular, the part before the first NUL, so a plural entry is found by its
    // singular alone.
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), english, [&](const Entry& entry, std::string_view key) {
            const std::string_view original = text(entry.original);
            return original.substr(0, original.find('\0')) < key;
        });
    if (found == entries_.end()) return nullptr;
    const std::string_view original = text(found->original);
    // lower_bound gives the first singular not less than `english`, so an exact match is still
    // needed.
    return original.substr(0, original.find('\0')) == english ? &*found : nullptr;
}

std::optional<std::string_view> Catalog::find(std::string_view english) const {
    const Entry* found = entry(english);
    // An empty translation counts as none.
    if (found == nullptr || found->translation.size == 0) return std::nullopt;
    const std::string_view translation = text(found->translation);
    return translation.substr(0, translation.find('\0'));
}

// The English rule (one, and all others) when the catalog gives none.
std::optional<std::string_view> Catalog::find_plural(std::string_view singular, std::uint64_t count) const {
    const Entry* found = entry(singular);
    if (found == nullptr || found->translation.size == 0) return std::nullopt;
    // Under the English rule a count of 1 gives form 0 and every other count gives form 1.
    std::uint64_t form = plural_ ? plural_->form(count) : (count == 1 ? 0 : 1);
    std::string_view forms = text(found->translation);
    // Each form moved past drops one NUL-ended form. In "a\0b", form 1 gives "b". Form 2 finds no
    // NUL and gives nothing.
    for (; form > 0; --form) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        forms.remove_prefix(end + 1);
    }
    return forms.substr(0, forms.find('\0'));
}

}  // namespace kestrune
