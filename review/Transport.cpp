// SPDX-License-Identifier: GPL-3.0-or-later
#include "review/Transport.h"

#include "engine/Player.h"

namespace qv {

Transport::Transport(Player& player, TransportView& view) : player(player), view(view) {}

// Play, Fast-forward, the steps and Go to start need a loaded recording that still exists.
bool Transport::CanMove() {
    return view.EntryLoaded() && view.RecordingPresent();
}

void Transport::SetPlaying(int32_t playing) {
    isPlaying = playing;
    view.AcceptDrops(playing == 0);
}

void Transport::Play() {
    if (!CanMove()) {
        return;
    }
    stopPressed = 0;
    if (isPlaying == 1) {
        // A fast-forward run goes on at the chosen pace.
        player.SetRate(chosenRate);
        return;
    }
    StartPlaying(view.SliderPositionMs());
}

void Transport::PlayFromStart() {
    StartPlaying(0);
}

void Transport::StartPlaying(uint32_t startMs) {
    SetPlaying(1);
    // Sound plays at its recorded pace alone.
    player.SetRate(player.IsVideo() ? chosenRate : 1.0);
    if (StartRun(startMs) == 0) {
        SetPlaying(0);
    }
}

void Transport::ChooseRate(double rate) {
    chosenRate = rate;
    player.SetRate(rate);
}

void Transport::FastForward() {
    if (!CanMove()) {
        return;
    }
    stopPressed = 0;
    const uint32_t start = view.SliderPositionMs();
    // During a run only the rate changes: no new run owes an end.
    const bool startsRun = player.State() == 0;
    SetPlaying(1);
    if (player.FastForward(start, 0.0) == 0) {
        SetPlaying(0);
    } else if (startsRun) {
        ++runEndsOwed;
    }
}

void Transport::Stop() {
    EndByUser(1);
}

void Transport::Pause() {
    EndByUser(0);
}

// Stop and Pause differ only in what the end of the run does; idle, both rewind.
void Transport::EndByUser(int32_t stop) {
    stopPressed = stop;
    if (!view.EntryLoaded()) {
        return;
    }
    player.Stop();
    SetPlaying(0);
}

bool Transport::Step(int32_t count) {
    if (count == 0 || !CanMove()) {
        return false;
    }
    return (count > 0 ? player.StepForward(count) : player.StepBack(-count)) != 0;
}

void Transport::GoToStart() {
    if (CanMove()) {
        player.GoToStart();
    }
}

void Transport::ShowAt(uint32_t ms) {
    if (view.EntryLoaded()) {
        player.ShowFrameAt(ms);
    }
}

void Transport::MoveTo(uint32_t ms) {
    if (!CanMove()) {
        return;
    }
    if (isPlaying == 0) {
        player.ShowFrameAt(ms);
        return;
    }
    stopPressed = 0;
    player.Stop();
    restartAtMove = 1;
    moveMs = ms;
}

void Transport::RunAgainFrom(uint32_t ms) {
    if (isPlaying == 1) {
        MoveTo(ms);
        return;
    }
    if (!CanMove()) {
        return;
    }
    stopPressed = 0;
    restartAtMove = 0;
    SetPlaying(1);
    if (StartRun(ms) == 0) {
        SetPlaying(0);
    }
}

void Transport::RedrawIdle() {
    if (isPlaying == 0) {
        player.ShowFrameAt(view.SliderPositionMs());
    }
}

void Transport::CodeChanged() {
    if (isPlaying == 0) {
        ShowAt(view.SliderPositionMs());
        return;
    }
    stopPressed = 0;
    player.Stop();
    restartAfterCode = 1;
}

int Transport::StartRun(int64_t startMs) {
    const int started = player.Play(startMs);
    if (started != 0) {
        ++runEndsOwed;
    }
    return started;
}

// The playback thread clears the Player's state before it posts a run's end, so a command
// can start the next run before that end is handled. An end that finds a later run still
// owing its own belongs to a run that is over: that later run is left alone.
bool Transport::ClaimRunEnd() {
    if (runEndsOwed > 0) {
        --runEndsOwed;
    }
    return runEndsOwed == 0;
}

// Back to the first picture, the time display at 0.
void Transport::Rewind() {
    player.EndRun();
    player.GoToStart();
    player.MarkIdle();
}

void Transport::RunFinished() {
    if (!ClaimRunEnd()) {
        return;
    }
    Rewind();
    SetPlaying(0);
    view.LeaveFullScreenAfterRun();
}

// A restart that the Player refuses leaves the window idle, as a refused Play does.
void Transport::RunStopped() {
    if (!ClaimRunEnd()) {
        return;
    }
    isPlaying = 0;
    if (stopPressed == 1) {
        Rewind();
        view.LeaveFullScreenAfterRun();
    } else {
        player.EndRun();
        ServePending();
    }
    view.AcceptDrops(isPlaying == 0);
}

// One pending item per stop, in this order (a move by the keys first: it was asked for
// last and says where to go); the others wait for a later stop. Without
// one the picture stays on the last one shown: a pause.
void Transport::ServePending() {
    if (restartAtMove == 1) {
        restartAtMove = 0;
        isPlaying = StartRun(moveMs) != 0 ? 1 : 0;
    } else if (restartAfterCode == 1) {
        restartAfterCode = 0;
        isPlaying = StartRun(view.SliderPositionMs()) != 0 ? 1 : 0;
    } else if (rewindPending == 1) {
        rewindPending = 0;
        isPlaying = StartRun(0) != 0 ? 1 : 0;
    } else if (reopenSelected == 1) {
        reopenSelected = 0;
        if (view.ReopenCurrentEntry()) {
            player.ShowFrameAt(0);
        }
    }
}

}  // namespace qv
