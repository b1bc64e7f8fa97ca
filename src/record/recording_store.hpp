// SPDX-License-Identifier: MIT
// A store that records: the game's save is kept by another store exactly as it would be without
// it, and the recorder hears each of that store's answers: the locks, the save found at the
// start, each save and why it failed, and the advice given after a failure.
#pragma once

#include "platform/save_store.hpp"
#include "record/recorder.hpp"

namespace kestrune::record {

class RecordingStore final : public platform::SaveStore {
public:
    RecordingStore(platform::SaveStore& store, Recorder& recorder) : store_(store), recorder_(recorder) {}

    platform::SaveLocks lock(const platform::SaveLocation& save) override;
    void unlock() override { store_.unlock(); }
    void remove_leftovers(const platform::SaveLocation& save) override { store_.remove_leftovers(save); }
    platform::SmallFile read(const platform::SaveLocation& save, std::size_t limit) override;
    platform::ReplacementReport replace(const platform::SaveLocation& save,
                                        const platform::Replacement& replacement) override;
    std::string failed_save_advice() const override;

private:
    platform::SaveStore& store_;
    Recorder& recorder_;
};

}  // namespace kestrune::record
