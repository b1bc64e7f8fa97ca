// SPDX-License-Identifier: MIT
// The store of a replay: a store in memory that holds the save the recorded game started from,
// and gives the answers the recorded game's store gave (its locks, its failed saves and its
// advice), so that a replay never touches a file of its own. Their words are shown as text
// (shown_text.hpp): a recording is a stranger's file.
#pragma once

#include <optional>
#include <string>

#include "platform/no_system/memory_store.hpp"
#include "record/events.hpp"
#include "record/reader.hpp"

namespace kestrune::record {

class ReplayedStore final : public platform::SaveStore {
public:
    // The recording's locks and save come from its summary; its answers to each save and its
    // advice are read from `bytes` as the game asks for them, each in the order recorded.
    ReplayedStore(RecordingBytes& bytes, const RecordingSummary& summary);

    // The files the replay's saves wrote.
    const platform::MemoryStore& files() const { return memory_; }

    platform::SaveLocks lock(const platform::SaveLocation& save) override;
    void unlock() override { memory_.unlock(); }
    void remove_leftovers(const platform::SaveLocation& save) override { memory_.remove_leftovers(save); }
    platform::SmallFile read(const platform::SaveLocation& save, std::size_t limit) override;
    platform::ReplacementReport replace(const platform::SaveLocation& save,
                                        const platform::Replacement& replacement) override;
    std::string failed_save_advice() const override;

private:
    platform::MemoryStore memory_;
    std::optional<platform::SaveLocks> locks_;
    std::optional<SaveFile> start_;
    EventReader saves_;           // through the recorded saves, successful or failed
    mutable EventReader advice_;  // through the recorded advice
};

}  // namespace kestrune::record
