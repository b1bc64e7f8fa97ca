// SPDX-License-Identifier: MIT
// The browser behind platform.hpp, for the WebAssembly build: answers and keys come from the
// terminal on the page, and the save is kept in the browser's storage. platform_web.js is the
// JavaScript half: the page's terminal, the standard streams and the storage folder.
#include "core/platform.hpp"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "core/platform_failure.hpp"

// Waits for the page's next typed line and copies up to `capacity` of its bytes into `buffer`;
// what does not fit comes with the next call. Returns the count, always at least 1.
EM_ASYNC_JS(int, wait_for_typed_input, (char* buffer, int capacity),
            { return await kestruneReadTyped(buffer, capacity); });

// Waits for one key press on the page, which does not echo it.
EM_ASYNC_JS(void, wait_for_page_key, (), { await Module.terminal.readKey(); });

// Copies the storage folder into IndexedDB, in one transaction. Returns 0, or 1 with the
// browser's reason in `reason`.
EM_ASYNC_JS(int, persist_storage, (char* reason, int capacity), {
    const failure = await kestruneKeepSave();
    stringToUTF8(failure, reason, capacity);
    return failure ? 1 : 0;
});

namespace kestrune::platform {

using detail::failure;
using detail::injected;

namespace {

// The lines typed on the page. The page has no end of input: it ends a game by dropping the
// whole module while the game waits here.
class TypedInput : public std::streambuf {
protected:
    int_type underflow() override {
        const int count = wait_for_typed_input(buffer_.data(), static_cast<int>(buffer_.size()));
        setg(buffer_.data(), buffer_.data(), buffer_.data() + count);
        return traits_type::to_int_type(buffer_[0]);
    }

private:
    std::array<char, 4096> buffer_{};
};

}  // namespace

std::streambuf& standard_input() {
    static TypedInput input;
    return input;
}

// The page's terminal is an interactive terminal that understands the clearing sequence.
bool stdin_is_terminal() { return true; }
bool stdout_is_terminal() { return true; }
bool terminal_can_clear() { return true; }

void prepare_console() {}

bool wait_for_key() {
    wait_for_page_key();
    return true;
}

// The browser's storage plays the disk: the file is written and renamed in the page's memory,
// then the folder is copied into IndexedDB. When that copy fails, the stored save is the old one.
std::optional<std::string> replace_file(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    if (injected(ReplaceStep::create)) return failure("cannot create a temporary file", errno);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return failure("cannot create a temporary file", errno);
    const bool written =
        !injected(ReplaceStep::write) && std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
    const int write_error = errno;
    const bool closed = std::fclose(file) == 0 && !injected(ReplaceStep::close);
    if (!written || !closed) {
        const int error = written ? errno : write_error;
        std::remove(temporary.c_str());
        return failure(written ? "cannot close" : "cannot write", error);
    }
    if (injected(ReplaceStep::rename) || std::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return failure("cannot replace the old file", error);
    }
    if (injected(ReplaceStep::sync)) return failure("cannot keep it in the browser's storage", errno);
    std::array<char, 256> reason{};
    if (persist_storage(reason.data(), static_cast<int>(reason.size())) != 0)
        return std::string("cannot keep it in the browser's storage: ") + reason.data();
    return std::nullopt;
}

}  // namespace kestrune::platform
