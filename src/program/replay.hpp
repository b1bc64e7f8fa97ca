// SPDX-License-Identifier: MIT
// The replay of a recording: the same game, with the recorded seed, save, console behaviour and
// store answers, played on the scripted console and a store in memory, so that it touches no
// file and runs the same wherever the game runs (the browser page calls it too). Each event is
// compared with the recorded one, up to the first that departs.
#pragma once

#include <optional>
#include <string>

#include "record/events.hpp"
#include "record/reader.hpp"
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
    int status = 0;       // 0: every recorded event matched; 1: the game departed from the recording;
                          // 2: the recording passes a limit, or a line of it could not be read
    std::string verdict;  // what the player is told, for 0 and 1: lines of at most 80 columns
    std::optional<record::ReadError> refused;  // why, for 2
};

// Replays the recording in `bytes`, which check_recording found to be one and summed up in
// `summary`, showing it on `view` when there is one. The recording is read as the game goes,
// never held whole.
ReplayOutcome replay(record::RecordingBytes& bytes, const record::RecordingSummary& summary,
                     ReplayView* view = nullptr);
// The same for a recording held whole in memory, as tests make them.
ReplayOutcome replay(const record::Recording& recording, ReplayView* view = nullptr);

// Plays the recorded game again without comparing it, and hands every event of the new game to
// `recording_sink`: a recording made anew, after the game has changed on purpose. The exit
// status of the game, or 2 when the new game passed a recording's limits.
int record_again(record::RecordingBytes& bytes, const record::RecordingSummary& summary, record::Sink& recording_sink,
                 ReplayView* view = nullptr);
int record_again(const record::Recording& recording, record::Sink& recording_sink, ReplayView* view = nullptr);

}  // namespace kestrune
