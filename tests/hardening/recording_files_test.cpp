// SPDX-License-Identifier: MIT
// A recording's files on POSIX: a recording is never one of the standard streams, a file to
// replay is read only when it is a regular file, the folder a linked save leads to keeps its
// names, and a recording that could not be written to the end says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

#include "record/reader.hpp"
#include "support/run_binary.hpp"
#include "timed_run.hpp"

namespace kestrune::testing {
namespace {

// Far above what these games need: only a game that waits or runs on without end comes near it.
constexpr std::chrono::seconds limit{20};

// The recording in the folder, read back: nothing when it is not one.
std::optional<record::Recording> recording_in(const ScratchDirectory& directory, const std::string& name) {
    const auto read = record::read_recording(directory.read(name).value_or(""));
    if (const auto* recording = std::get_if<record::Recording>(&read)) return *recording;
    return std::nullopt;
}

// With a standard stream closed, the recording does not take its number: the game's text cannot
// land in it, and a closed output is still an output that failed.
TEST(RecordingFiles, ARecordingIsNeverAStandardStream) {
    struct Case {
        const char* command;
        int status;
        const char* error;  // the start of what the game says on standard error
    };
    const Case cases[] = {
        {R"("$KESTRUNE" --record game.rec >&-)", 1, "Kestrune: the output failed (Bad file descriptor)"},
        {R"("$KESTRUNE" --record game.rec 2>&-)", 0, ""},
        {R"("$KESTRUNE" --record game.rec <&-)", 1, "Kestrune: the input ended, so the game stopped without saving.\n"},
        {R"("$KESTRUNE" --replay good.rec --record game.rec >&- 2>&-)", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ScratchDirectory directory;
        ASSERT_EQ(run_command_within(directory, "6\n7\n", R"("$KESTRUNE" --record good.rec)", limit).status, 0);
        std::filesystem::remove(directory.path() / "Kestrune.sav");
        const TimedRun run = run_command_within(directory, "6\n7\n", c.command, limit);
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.err.rfind(c.error, 0), 0u) << run.err;
        const std::optional<record::Recording> recording = recording_in(directory, "game.rec");
        ASSERT_TRUE(recording) << directory.read("game.rec").value_or("");
        EXPECT_TRUE(record::is_complete(*recording));
        const TimedRun replayed = run_command_within(directory, "", R"("$KESTRUNE" --replay game.rec)", limit);
        EXPECT_EQ(replayed.status, 0) << replayed.err;
    }
}

// A named pipe with no writer, a device that never ends, a folder: refused at once.
TEST(RecordingFiles, OnlyARegularFileIsReplayed) {
    ScratchDirectory directory;
    ASSERT_EQ(mkfifo((directory.path() / "pipe.rec").c_str(), 0600), 0);
    std::filesystem::create_directory(directory.path() / "folder.rec");
    const std::pair<const char*, const char*> cases[] = {
        {"pipe.rec", "kestrune: cannot read pipe.rec:\nit is not a regular file.\n"},
        {"/dev/zero", "kestrune: cannot read /dev/zero:\nit is not a regular file.\n"},
        {"folder.rec", "kestrune: cannot read folder.rec:\nit is a folder.\n"},
    };
    for (const auto& [name, error] : cases) {
        const TimedRun run = run_command_within(directory, "", std::string(R"("$KESTRUNE" --replay )") + name, limit);
        ASSERT_TRUE(run.ended) << name << " was waited for";
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_EQ(run.err, error);
    }
}

// The save that a link leads to keeps its names in its own folder: a recording cannot take them
// there either.
TEST(RecordingFiles, TheFolderALinkedSaveLeadsToKeepsTheSavesNames) {
    ScratchDirectory directory;
    std::filesystem::create_directory(directory.path() / "synced");
    directory.write("synced/hero.sav", "");
    std::filesystem::create_symlink("synced/hero.sav", directory.path() / "Kestrune.sav");
    for (const char* name : {"synced/hero.sav", "synced/hero.sav.bad.2", "synced/hero.sav.tmp-abcdefghijkl"}) {
        const TimedRun run =
            run_command_within(directory, "7\n", std::string(R"("$KESTRUNE" --record )") + name, limit);
        EXPECT_EQ(run.status, 2) << name;
        EXPECT_NE(run.err.find("that name belongs to the save, Kestrune.sav."), std::string::npos) << run.err;
    }
    const TimedRun run = run_command_within(directory, "7\n", R"("$KESTRUNE" --record synced/game.rec)", limit);
    EXPECT_EQ(run.status, 0) << run.err;
}

// A file-size limit cuts a recording short; the game plays on, and says at its end that the
// recording is not whole. A recording made anew that could not be written is no success.
TEST(RecordingFiles, ARecordingThatCouldNotBeWrittenSaysSo) {
    ScratchDirectory directory;
    std::string answers;
    for (int i = 0; i < 60; ++i) answers += "6\n";
    answers += "7\n";
    ASSERT_EQ(run_command_within(directory, answers, R"("$KESTRUNE" --record long.rec)", limit).status, 0);
    ASSERT_GT(directory.read("long.rec")->size(), 2048u);

    const TimedRun recorded =
        run_command_within(directory, answers, R"(ulimit -f 1; "$KESTRUNE" --record cut.rec >/dev/null)", limit);
    EXPECT_EQ(recorded.status, 0);
    EXPECT_EQ(recorded.err, "kestrune: the recording cut.rec could not be written to the end:\nFile too large.\n");
    const TimedRun again = run_command_within(
        directory, "", R"(ulimit -f 1; "$KESTRUNE" --replay long.rec --record anew.rec >/dev/null)", limit);
    EXPECT_EQ(again.status, 2);
    EXPECT_EQ(again.err, "kestrune: the recording anew.rec could not be written to the end:\nFile too large.\n");
}

// GCC says so with __SANITIZE_ADDRESS__, Clang with __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool built_with_sanitizers = true;
#elif defined(__has_feature)
constexpr bool built_with_sanitizers = __has_feature(address_sanitizer);
#else
constexpr bool built_with_sanitizers = false;
#endif

// The address space a replay is given below: a few times what it needs, far below what a recording
// read whole, with its events, would take.
constexpr int replay_memory_kib = 100 * 1024;

// What a stranger's recording costs is bounded by its longest line and its largest screen,
// whatever its length: each of these replays, or is refused, within a small memory, with status 0,
// 1 or 2, never killed for want of memory.
TEST(RecordingFiles, AReplaysMemoryFollowsItsLongestLineNotItsLength) {
    if (built_with_sanitizers) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
    ScratchDirectory directory;
    std::string long_game;
    for (int i = 0; i < 20000; ++i) long_game += "6\n";
    ASSERT_EQ(
        run_command_within(directory, long_game + "7\n", R"("$KESTRUNE" --record long.rec >/dev/null)", limit).status,
        0);
    const std::string header = directory.read("long.rec")->substr(0, directory.read("long.rec")->find("\nlock "));
    std::string flood = header + "\n";
    for (int i = 0; i < 1100000; ++i) flood += "seed 1\n";
    directory.write("flood.rec", flood);
    directory.write("long-answer.rec", header + "\nanswer 1 \"" + std::string(70000, '6') + "\"\n");
    const std::pair<const char*, int> cases[] = {{"long.rec", 0}, {"flood.rec", 1}, {"long-answer.rec", 2}};
    for (const auto& [name, status] : cases) {
        const TimedRun run = run_command_within(
            directory, "",
            "ulimit -v " + std::to_string(replay_memory_kib) + "; \"$KESTRUNE\" --replay " + name + " >/dev/null",
            limit);
        EXPECT_EQ(run.status, status) << name << ": " << run.err;
    }
}

}  // namespace
}  // namespace kestrune::testing
