// SPDX-License-Identifier: MIT
// The browser's console, for the WebAssembly build: answers and keys come from the page, and the
// screens go to it. platform_web.js is the JavaScript half.
#include <emscripten.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/buffered_output.hpp"
#include "platform/console.hpp"

// Waits for the page's next typed line and copies up to `capacity` of its bytes into `buffer`;
// what does not fit comes with the next call. Returns the count, always at least 1.
EM_ASYNC_JS(int, wait_for_typed_input, (char* buffer, int capacity),
            { return await kestruneReadTyped(buffer, capacity); });

// Waits for one key press on the page, which does not echo it, and copies what the page says the
// key was, as UTF-8, into `buffer`; a page that does not say counts as Enter ("\n"). The body
// stays a call: a formatter for C++ would break JavaScript's operators written here.
EM_ASYNC_JS(int, wait_for_page_key, (char* buffer, int capacity), { return await kestruneReadKey(buffer, capacity); });

namespace kestrune::platform {

namespace {

// Written to the page as they come; a write to the page cannot fail.
int write_to_page(const char* data, std::size_t size) { return std::fwrite(data, 1, size, stdout) == size ? 0 : EIO; }

class WebConsole final : public BufferedConsole {
public:
    // Unbuffered below the console's own buffer: each drain reaches the page at once.
    WebConsole() : BufferedConsole(write_to_page) { std::setvbuf(stdout, nullptr, _IONBF, 0); }

    // The page shows a screen as a terminal would: it starts a new one at the clearing sequence.
    ConsoleBehaviour behaviour() const override { return {true, true, true}; }
    void prepare() override {}
    void restore() override {}
    // The lines typed on the page. The page has no end of input: it ends a game by dropping the
    // whole module while the game waits here.
    std::size_t read(char* buffer, std::size_t capacity) override {
        return static_cast<std::size_t>(wait_for_typed_input(buffer, static_cast<int>(capacity)));
    }

    // The page ends a game only by dropping it while it waits, so a key always comes.
    std::optional<std::string> wait_for_key() override {
        std::array<char, 16> key{};
        const int size = wait_for_page_key(key.data(), static_cast<int>(key.size()));
        return std::string(key.data(), static_cast<std::size_t>(size));
    }

    // The page paces a replay itself; here the time passes without a key.
    std::optional<std::string> key_within(int milliseconds) override {
        emscripten_sleep(static_cast<unsigned>(milliseconds));
        return std::nullopt;
    }

    void hold_window_before_exit() override {}
};

}  // namespace

Console& system_console() {
    static WebConsole console;
    return console;
}

}  // namespace kestrune::platform
