// SPDX-License-Identifier: MIT
// The replay of a recording: the same game, with the recorded seed, save, console behaviour and
// store answers, played on the scripted console and a store in memory, so that it touches no
// file and runs the same wherever the game runs (the browser page calls it too). Each event is
// compared with the recorded one, up to the first that departs.
#pragma once

#include <string>

#include "record/events.hpp"
#include "record/recorder.hpp"

namespace kestrune {

// What a replay shows while it runs; it hears the events of the replayed game up to the first
// departure, the departing one included.
class ReplayView : public record::Sink {
public:
    // True once the viewer has asked to stop.
    virtual bool stopped() const { return false; }
};

struct ReplayOutcome {
    int status = 0;       // 0: every recorded event matched; 1: the game departed from the recording
    std::string verdict;  // what the player is told: lines of at most 80 columns
};

// Replays `recording`, showing it on `view` when there is one.
ReplayOutcome replay(const record::Recording& recording, ReplayView* view = nullptr);

// Plays `recording`'s game again without comparing it, and hands every event of the new game to
// `recording_sink`: a recording made anew, after the game has changed on purpose.
int record_again(const record::Recording& recording, record::Sink& recording_sink, ReplayView* view = nullptr);

}  // namespace kestrune
