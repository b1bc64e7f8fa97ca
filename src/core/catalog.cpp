// SPDX-License-Identifier: MIT
// Reading a .mo file, and the plural rule of its header.
#include "core/catalog.hpp"

#include <algorithm>
#include <cctype>

namespace kestrune {

// One node of a plural rule: an operation on its operands, or n, or a number.
struct PluralRule::Node {
    std::string operation;  // "n", "#" (a number), "!", "?:", or a binary operator
    std::uint64_t number = 0;
    std::shared_ptr<const Node> a, b, c;

    std::uint64_t value(std::uint64_t n) const {
        if (operation == "n") return n;
        if (operation == "#") return number;
        if (operation == "!") return a->value(n) == 0 ? 1 : 0;
        if (operation == "?:") return a->value(n) != 0 ? b->value(n) : c->value(n);
        const std::uint64_t x = a->value(n);
        if (operation == "&&") return x != 0 && b->value(n) != 0 ? 1 : 0;
        if (operation == "||") return x != 0 || b->value(n) != 0 ? 1 : 0;
        const std::uint64_t y = b->value(n);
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
};

namespace {

using NodePointer = std::shared_ptr<const PluralRule::Node>;

// A recursive-descent reader of the expression, C's precedence, with a bound on nesting: a
// catalog may be a stranger's.
class RuleReader {
public:
    explicit RuleReader(std::string_view text) : text_(text) {}

    NodePointer whole() {
        NodePointer node = conditional();
        skip_space();
        return at_ == text_.size() ? node : nullptr;
    }

private:
    static constexpr int deepest = 64;

    NodePointer conditional() {
        if (++depth_ > deepest) return nullptr;
        NodePointer test = binary(0);
        if (test && take("?")) {
            NodePointer yes = conditional();
            if (!yes || !take(":")) return nullptr;
            NodePointer no = conditional();
            if (!no) return nullptr;
            test = std::make_shared<PluralRule::Node>(PluralRule::Node{"?:", 0, test, yes, no});
        }
        --depth_;
        return test;
    }

    // The operators by precedence, the loosest first.
    NodePointer binary(std::size_t level) {
        static constexpr std::string_view levels[][4] = {
            {"||"}, {"&&"}, {"==", "!="}, {"<=", ">=", "<", ">"}, {"+", "-"}, {"*", "/", "%"}};
        if (level == std::size(levels)) return unary();
        NodePointer left = binary(level + 1);
        while (left) {
            std::string_view found;
            for (const std::string_view operation : levels[level])
                if (!operation.empty() && take(operation)) {
                    found = operation;
                    break;
                }
            if (found.empty()) break;
            NodePointer right = binary(level + 1);
            if (!right) return nullptr;
            left = std::make_shared<PluralRule::Node>(PluralRule::Node{std::string(found), 0, left, right, nullptr});
        }
        return left;
    }

    NodePointer unary() {
        if (++depth_ > deepest) return nullptr;
        NodePointer node;
        skip_space();
        if (peek("!") && !peek("!=")) {
            take("!");
            NodePointer operand = unary();
            if (operand) node = std::make_shared<PluralRule::Node>(PluralRule::Node{"!", 0, operand, nullptr, nullptr});
        } else if (take("(")) {
            node = conditional();
            if (!take(")")) node = nullptr;
        } else if (take("n")) {
            node = std::make_shared<PluralRule::Node>(PluralRule::Node{"n", 0, nullptr, nullptr, nullptr});
        } else if (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0) {
            std::uint64_t number = 0;
            for (; at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])) != 0; ++at_)
                number = number * 10 + static_cast<std::uint64_t>(text_[at_] - '0');
            node = std::make_shared<PluralRule::Node>(PluralRule::Node{"#", number, nullptr, nullptr, nullptr});
        }
        --depth_;
        return node;
    }

    void skip_space() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_])) != 0) ++at_;
    }
    bool peek(std::string_view token) {
        skip_space();
        return text_.substr(at_, token.size()) == token;
    }
    bool take(std::string_view token) {
        if (!peek(token)) return false;
        // "<" is not "<=", "!" is not "!=": the longer ones are tried first by their callers.
        at_ += token.size();
        return true;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;
};

constexpr std::uint32_t mo_magic = 0x950412de;

// A 32-bit number of the file at `at`, in its byte order.
std::optional<std::uint32_t> word(std::string_view bytes, std::size_t at, bool swapped) {
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        const auto byte =
            static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]));
        value |= swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
    }
    return value;
}

// The value of `field` in a catalog's header ("Plural-Forms: nplurals=2; plural=(n != 1);").
std::string_view header_field(std::string_view header, std::string_view field) {
    const std::size_t at = header.find(field);
    if (at == std::string_view::npos) return {};
    header.remove_prefix(at + field.size());
    return header.substr(0, header.find('\n'));
}

}  // namespace

std::optional<PluralRule> PluralRule::parse(std::string_view expression) {
    NodePointer root = RuleReader(expression).whole();
    if (!root) return std::nullopt;
    return PluralRule(std::move(root));
}

std::uint64_t PluralRule::form(std::uint64_t count) const { return root_->value(count); }

std::optional<Catalog> Catalog::read(std::string bytes) {
    Catalog catalog;
    catalog.bytes_ = std::move(bytes);
    const std::string_view all = catalog.bytes_;
    const auto magic = word(all, 0, false);
    if (!magic || (*magic != mo_magic && *magic != 0xde120495)) return std::nullopt;
    const bool swapped = *magic != mo_magic;
    const auto count = word(all, 8, swapped);
    const auto originals = word(all, 12, swapped);
    const auto translations = word(all, 16, swapped);
    if (!count || !originals || !translations) return std::nullopt;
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
    if (!std::is_sorted(catalog.entries_.begin(), catalog.entries_.end(),
                        [&](const Entry& a, const Entry& b) { return singular(a) < singular(b); }))
        return std::nullopt;
    if (const Entry* header = catalog.entry("")) {
        std::string_view rule = header_field(catalog.text(header->translation), "plural=");
        if (!rule.empty() && rule.back() == ';') rule.remove_suffix(1);
        if (!rule.empty()) {
            catalog.plural_ = PluralRule::parse(rule);
            if (!catalog.plural_) return std::nullopt;
        }
    }
    return catalog;
}

const Catalog::Entry* Catalog::entry(std::string_view english) const {
    const auto found =
        std::lower_bound(entries_.begin(), entries_.end(), english, [&](const Entry& entry, std::string_view key) {
            const std::string_view original = text(entry.original);
            return original.substr(0, original.find('\0')) < key;
        });
    if (found == entries_.end()) return nullptr;
    const std::string_view original = text(found->original);
    return original.substr(0, original.find('\0')) == english ? &*found : nullptr;
}

std::optional<std::string_view> Catalog::find(std::string_view english) const {
    const Entry* found = entry(english);
    if (found == nullptr || found->translation.size == 0) return std::nullopt;
    const std::string_view translation = text(found->translation);
    return translation.substr(0, translation.find('\0'));
}

// The English rule (one, and all others) when the catalog gives none.
std::optional<std::string_view> Catalog::find_plural(std::string_view singular, std::uint64_t count) const {
    const Entry* found = entry(singular);
    if (found == nullptr || found->translation.size == 0) return std::nullopt;
    std::uint64_t form = plural_ ? plural_->form(count) : (count == 1 ? 0 : 1);
    std::string_view forms = text(found->translation);
    for (; form > 0; --form) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        forms.remove_prefix(end + 1);
    }
    return forms.substr(0, forms.find('\0'));
}

}  // namespace kestrune
