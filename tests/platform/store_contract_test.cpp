// SPDX-License-Identifier: MIT
// What every save store promises, tried on each store the build has: the system's and the one in
// memory. A store that passes these keeps a player's save as the game needs it kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "store_under_test.hpp"

namespace kestrune::testing {
namespace {

using platform::LockStatus;
using platform::Replacement;
using platform::ReplacementReport;
using platform::SmallFile;

constexpr std::size_t limit = std::size_t{64} * 1024;

// A kind of store: its name in the tests' names, and how to make one.
struct StoreKind {
    const char* name;
    std::unique_ptr<StoreUnderTest> (*make)();
};
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class StoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { fresh(); }
    // A new store of the kind under test, with an empty folder.
    void fresh() { under_test_ = GetParam().make(); }

    StoreUnderTest& under() { return *under_test_; }
    platform::SaveStore& store() { return under_test_->store(); }
    SmallFile read() { return store().read(under_test_->save(), limit); }

    // Saves `bytes` as a game does that last saw `last_seen`, and kept it when `keep` says so.
    ReplacementReport save(const std::string& bytes, const SmallFile& last_seen, bool keep = false) {
        return store().replace(under_test_->save(), Replacement{bytes, last_seen, keep, ".bad", limit});
    }

private:
    std::unique_ptr<StoreUnderTest> under_test_;
};

using Names = std::vector<std::string>;

TEST_P(StoreContract, ReadsWhatIsThereWithoutReadingWhatIsNoSave) {
    EXPECT_FALSE(read().found);

    under().put("Kestrune.sav", "2\n2\n0");
    EXPECT_EQ(read().contents, "2\n2\n0");

    under().put("Kestrune.sav", std::string(limit, '1'));
    EXPECT_EQ(read().contents, std::string(limit, '1')) << "a file of exactly the limit is read";
    under().put("Kestrune.sav", std::string(limit + 1, '1'));
    EXPECT_TRUE(read().found);
    EXPECT_FALSE(read().contents) << "a file over the limit is not read";

    under().put("Kestrune.sav", "2\n2\n0");
    ASSERT_TRUE(under().fail(SaveStep::read));
    const SmallFile unreadable = read();
    EXPECT_TRUE(unreadable.found);
    EXPECT_FALSE(unreadable.contents);
    EXPECT_EQ(unreadable.unreadable, under().failure_reason());
}

TEST_P(StoreContract, AFolderAtTheSaveIsFoundAndNeverReplaced) {
    under().put_folder("Kestrune.sav");
    const SmallFile folder = read();
    EXPECT_TRUE(folder.found);
    EXPECT_FALSE(folder.contents);
    const ReplacementReport saved = save("new", folder, true);
    ASSERT_TRUE(saved.failure);
    EXPECT_EQ(saved.failure->reason.rfind("cannot replace the old file: ", 0), 0u) << saved.failure->reason;
    EXPECT_EQ(under().names(), Names{"Kestrune.sav"});
    EXPECT_FALSE(under().get("Kestrune.sav")) << "the folder is still there";
}

// Each case: what is there when the game loads, what another program does during play, and what
// the save must leave.
TEST_P(StoreContract, ASaveKeepsWhatWouldOtherwiseBeLost) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> at_load;  // files before the game loads
        bool did_not_load;                                         // the game rejected what it loaded
        std::function<void(StoreUnderTest&)> during_play;
        Names after;
        std::string kept_as;  // the copy the save reports, by name
        std::string copy;     // ... and its bytes
        bool changed;
    };
    const auto nothing = [](StoreUnderTest&) {};
    const Case cases[] = {
        {"a first save", {}, true, nothing, {"Kestrune.sav"}, "", "", false},
        {"a save over the one loaded", {{"Kestrune.sav", "old"}}, false, nothing, {"Kestrune.sav"}, "", "", false},
        {"a file that did not load",
         {{"Kestrune.sav", "junk"}},
         true,
         nothing,
         {"Kestrune.sav", "Kestrune.sav.bad"},
         "Kestrune.sav.bad",
         "junk",
         false},
        {"a file that did not load, with older copies",
         {{"Kestrune.sav", "junk"}, {"Kestrune.sav.bad", "first"}, {"Kestrune.sav.bad.2", "second"}},
         true,
         nothing,
         {"Kestrune.sav", "Kestrune.sav.bad", "Kestrune.sav.bad.2", "Kestrune.sav.bad.3"},
         "Kestrune.sav.bad.3",
         "junk",
         false},
        {"a file changed during play",
         {{"Kestrune.sav", "old"}},
         false,
         [](StoreUnderTest& store) { store.put("Kestrune.sav", "theirs"); },
         {"Kestrune.sav", "Kestrune.sav.bad"},
         "Kestrune.sav.bad",
         "theirs",
         true},
        {"a file that appeared during play",
         {},
         true,
         [](StoreUnderTest& store) { store.put("Kestrune.sav", "theirs"); },
         {"Kestrune.sav", "Kestrune.sav.bad"},
         "Kestrune.sav.bad",
         "theirs",
         true},
        {"a file removed during play",
         {{"Kestrune.sav", "old"}},
         false,
         [](StoreUnderTest& store) { store.remove("Kestrune.sav"); },
         {"Kestrune.sav"},
         "",
         "",
         false},
    };
    for (const Case& c : cases) {
        fresh();
        for (const auto& [name, bytes] : c.at_load) under().put(name, bytes);
        const SmallFile loaded = read();
        c.during_play(under());
        const ReplacementReport saved = save("mine", loaded, c.did_not_load);
        ASSERT_FALSE(saved.failure) << c.name << ": " << saved.failure->reason;
        EXPECT_EQ(under().get("Kestrune.sav"), "mine") << c.name;
        EXPECT_EQ(under().names(), c.after) << c.name;
        EXPECT_EQ(saved.changed_by_another, c.changed) << c.name;
        if (c.kept_as.empty()) {
            EXPECT_EQ(saved.kept_as, "") << c.name;
        } else {
            // Beside the save, in whatever way the system writes a path.
            const std::filesystem::path kept(saved.kept_as);
            EXPECT_EQ(kept.filename(), c.kept_as) << c.name;
            EXPECT_EQ(kept.parent_path(), std::filesystem::path(under().save().folder)) << c.name;
            EXPECT_EQ(under().get(c.kept_as), c.copy) << c.name;
        }
    }
}

// Whatever step fails, the old file keeps its bytes, nothing new is left beside it, and a save
// after the failure keeps what the failed one would have kept, once.
TEST_P(StoreContract, AFailedSaveLeavesTheFolderAsItWas) {
    struct Case {
        SaveStep step;
        const char* reason;
    };
    const Case cases[] = {
        {SaveStep::create_temporary, "cannot create a temporary file: "},
        {SaveStep::write, "cannot write: "},
        {SaveStep::flush, "cannot flush to disk: "},
        {SaveStep::keep_copy, "cannot keep a copy of the old file: "},
        {SaveStep::replace, "cannot replace the old file: "},
    };
    for (const Case& c : cases) {
        for (const bool did_not_load : {false, true}) {
            fresh();
            under().put("Kestrune.sav", "old");
            const SmallFile loaded = read();
            if (!under().fail(c.step)) continue;
            const ReplacementReport failed = save("mine", loaded, did_not_load);
            if (!did_not_load && c.step == SaveStep::keep_copy) {
                // Nothing was to be kept, so no copy was tried.
                EXPECT_FALSE(failed.failure) << c.reason;
                continue;
            }
            ASSERT_TRUE(failed.failure) << c.reason << did_not_load;
            EXPECT_EQ(failed.failure->reason, c.reason + under().failure_reason()) << did_not_load;
            EXPECT_TRUE(failed.failure->old_file_unchanged) << c.reason << did_not_load;
            EXPECT_EQ(under().get("Kestrune.sav"), "old") << c.reason << did_not_load;
            EXPECT_EQ(under().names(), Names{"Kestrune.sav"}) << c.reason << did_not_load;

            const ReplacementReport retried = save("mine", loaded, did_not_load);
            ASSERT_FALSE(retried.failure) << c.reason;
            EXPECT_EQ(under().names(),
                      did_not_load ? (Names{"Kestrune.sav", "Kestrune.sav.bad"}) : Names{"Kestrune.sav"})
                << c.reason;
        }
    }
}

TEST_P(StoreContract, AFailedFirstSaveSaysThereWasNoOldFile) {
    ASSERT_TRUE(under().fail(SaveStep::write));
    const ReplacementReport failed = save("mine", read(), true);
    ASSERT_TRUE(failed.failure);
    EXPECT_FALSE(failed.failure->old_file_unchanged);
    EXPECT_EQ(under().names(), Names{});
}

TEST_P(StoreContract, OneGameAtATimeHoldsTheSave) {
    const platform::SaveLocks first = store().lock(under().save());
    EXPECT_EQ(first.folder.status, LockStatus::held);
    EXPECT_FALSE(first.save_folder) << "the save is in the locked folder";
    EXPECT_EQ(store().lock(under().save()).folder.status, LockStatus::held_by_another);
    store().unlock();
    EXPECT_EQ(store().lock(under().save()).folder.status, LockStatus::held);
    store().unlock();
}

TEST_P(StoreContract, LeftoversOfAnInterruptedSaveGoAndNothingElse) {
    under().put("Kestrune.sav", "save");
    under().put("Kestrune.sav.tmp-AbCdEf012345", "save");
    under().put("Kestrune.sav.tmp", "interrupted by an older version");
    under().put("Kestrune.sav.tmp-short", "not one of the game's names");
    under().put("Kestrune.sav.bad", "a copy");
    under().put("notes.txt", "the player's");
    store().remove_leftovers(under().save());
    EXPECT_EQ(under().names(), (Names{"Kestrune.sav", "Kestrune.sav.bad", "Kestrune.sav.tmp-short", "notes.txt"}));
}

// A game killed right after the new file took the save's name leaves what it displaced under the
// temporary name: kept as a copy when it differs from the save, since another program may have
// written it in that instant. Beside no save, or where a save never swaps files, a temporary file
// never took the name: it goes.
TEST_P(StoreContract, ALeftoverThatDiffersFromTheSaveIsKept) {
    struct Case {
        const char* name;
        std::optional<std::string> save;
        bool kept;
    };
    const Case cases[] = {
        {"beside a save", "save", under().displaced_files_may_be_left()},
        {"beside no save", std::nullopt, false},
    };
    for (const Case& c : cases) {
        fresh();
        if (c.save) under().put("Kestrune.sav", *c.save);
        under().put("Kestrune.sav.bad", "an older copy");
        under().put("Kestrune.sav.tmp-AbCdEf012345", "theirs");
        store().remove_leftovers(under().save());
        Names after = c.kept ? Names{"Kestrune.sav", "Kestrune.sav.bad", "Kestrune.sav.bad.2"} : Names{};
        if (!c.kept) after = c.save ? Names{"Kestrune.sav", "Kestrune.sav.bad"} : Names{"Kestrune.sav.bad"};
        EXPECT_EQ(under().names(), after) << c.name;
        if (c.kept) {
            EXPECT_EQ(under().get("Kestrune.sav.bad.2"), "theirs") << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStore, StoreContract,
                         ::testing::Values(StoreKind{"System", system_store_under_test},
                                           StoreKind{"Memory", memory_store_under_test}),
                         [](const auto& kind) { return kind.param.name; });

}  // namespace
}  // namespace kestrune::testing
