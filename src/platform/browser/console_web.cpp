// SPDX-License-Identifier: MIT
// The browser's console, for the WebAssembly build: answers and keys come from the page, and the
// screens go to it. platform_web.js is the JavaScript half.
#include <emscripten.h>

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

// Lets the page run, and show what was written, before the game goes on.
EM_ASYNC_JS(void, let_the_page_run, (), { await kestrunePace(); });

// Hands `size` bytes at `data` to the page, as standard error when `is_error`, in one piece.
EM_JS(void, pass_to_page, (const char* data, int size, int is_error), { kestrunePassFromHeap(data, size, is_error); });

namespace kestrune::platform {

namespace {

// Written to the page as they come; a write to the page cannot fail.
int write_to_page(void* /*context*/, const char* data, std::size_t size) {
    pass_to_page(data, static_cast<int>(size), 0);
    return 0;
}

class WebConsole final : public BufferedConsole {
public:
    WebConsole() : BufferedConsole(write_to_page) {}

    void report(std::string_view message) override {
        pass_to_page(message.data(), static_cast<int>(message.size()), 1);
    }

    // The page shows a screen as a terminal would: it starts a new one at the clearing sequence.
    ConsoleBehaviour behaviour() const override { return {true, true, true}; }
    void prepare() override {}
    void restore() override {}
    // The lines typed on the page. The page has no end of input: it ends a game by dropping the
    // whole module while the game waits here.
    std::size_t read(char* buffer, std::size_t capacity) override {
        const auto count = static_cast<std::size_t>(wait_for_typed_input(buffer, static_cast<int>(capacity)));
        last_pause_ = emscripten_get_now();
        return count;
    }

    // The page ends a game only by dropping it while it waits, so a key always comes.
    std::optional<std::string> wait_for_key() override {
        std::array<char, 16> key{};
        const int size = wait_for_page_key(key.data(), static_cast<int>(key.size()));
        last_pause_ = emscripten_get_now();
        return std::string(key.data(), static_cast<std::size_t>(size));
    }

    bool write(std::string_view text) override {
        written_since_pause_ += text.size();
        return BufferedConsole::write(text);
    }

    // A game waits for the page at every answer; a replay writes its whole transcript without
    // waiting, so it lets the page run every few milliseconds, or every few screens' worth of
    // text, so that the page stays responsive and holds little it has not shown.
    bool flush() override {
        const bool shown = BufferedConsole::flush();
        if (emscripten_get_now() - last_pause_ > longest_hold_milliseconds || written_since_pause_ > most_held_bytes) {
            let_the_page_run();
            last_pause_ = emscripten_get_now();
            written_since_pause_ = 0;
        }
        return shown;
    }

    // The page paces a replay itself; here the time passes without a key.
    std::optional<std::string> key_within(int milliseconds) override {
        emscripten_sleep(static_cast<unsigned>(milliseconds));
        return std::nullopt;
    }

    void hold_window_before_exit() override {}

private:
    // A frame of the page's screen, about: the page never waits longer for the game.
    static constexpr double longest_hold_milliseconds = 16;
    // About a hundred screens of text.
    static constexpr std::size_t most_held_bytes = std::size_t{64} << 10;
    double last_pause_ = emscripten_get_now();
    std::size_t written_since_pause_ = 0;
};

}  // namespace

Console& system_console() {
    static WebConsole console;
    return console;
}

}  // namespace kestrune::platform
