// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace qv {

class Player;

// What the transport needs of the window around it.
class TransportView {
  public:
    virtual ~TransportView() = default;
    // A history entry is loaded (it may have failed to open).
    virtual bool EntryLoaded() const = 0;
    // The loaded entry's recording still exists; when it does not, the view offers to
    // remove the entry and returns false.
    virtual bool RecordingPresent() = 0;
    // Where Play and Fast-forward start, and what an idle window redraws.
    virtual uint32_t SliderPositionMs() const = 0;
    // Dropped files are refused during a run.
    virtual void AcceptDrops(bool accept) = 0;
    // A run reached its end or was stopped: a run the command line started in full screen
    // returns the window to the size before it.
    virtual void LeaveFullScreenAfterRun() = 0;
    // Loads the current history entry again; true when the Player got it.
    virtual bool ReopenCurrentEntry() = 0;
};

// The transport commands and the ends of a run, on the UI thread: which run is under way,
// what Stop or Pause left for the end of a run, and what a later command asked to be done
// once the run has stopped (a restart, a rewind, another recording).
class Transport {
  public:
    Transport(Player& player, TransportView& view);
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    // Play runs at the speed chosen last (the recorded pace until one is chosen); Play
    // during a fast-forward run goes on at that speed.
    void Play();
    void FastForward();
    // A speed of the ladder: the run under way takes it at once, an idle window keeps it
    // for the next Play.
    void ChooseRate(double rate);
    double ChosenRate() const { return chosenRate; }
    void Stop();
    void Pause();
    void StepForward() { Step(1); }
    void StepBack() { Step(-1); }
    // count pictures forward, or back when negative; true when a picture was shown.
    bool Step(int32_t count);
    void GoToStart();
    // The run a command line asks for: from the start, at the recorded pace.
    void PlayFromStart();
    // The picture at ms while no run is under way (a thumb drag).
    void ShowAt(uint32_t ms);
    // Another position (the keys): while idle the picture at ms through the slider's path;
    // during a run the run starts again from ms at its speed once it has stopped.
    void MoveTo(uint32_t ms);
    // A loop: during a run as MoveTo; after a run that reached the end, a new run from ms at
    // the speed that run had (a move it had not yet served is dropped).
    void RunAgainFrom(uint32_t ms);
    // The picture under the slider again, while no run is under way.
    void RedrawIdle();
    // A new security code: an idle window shows the picture under the slider with it, a
    // run restarts from there once it has stopped.
    void CodeChanged();

    // The end messages of a run.
    void RunFinished();
    void RunStopped();

    // Left for the end of the run under way.
    void SetRewindPending() { rewindPending = 1; }
    void SetReopenSelected() { reopenSelected = 1; }

    bool IsPlaying() const { return isPlaying == 1; }
    // A run started here has not had its end message handled yet.
    bool RunEndPending() const { return runEndsOwed > 0; }
    int32_t StopPressed() const { return stopPressed; }

  private:
    bool CanMove();
    void SetPlaying(int32_t playing);
    void StartPlaying(uint32_t startMs);
    void EndByUser(int32_t stop);
    int StartRun(int64_t startMs);
    bool ClaimRunEnd();
    void Rewind();
    void ServePending();

    Player& player;
    TransportView& view;
    int32_t isPlaying = 0;
    int32_t stopPressed = 0;
    int32_t restartAfterCode = 0;
    int32_t restartAtMove = 0;
    uint32_t moveMs = 0;
    int32_t rewindPending = 0;
    int32_t reopenSelected = 0;
    // End messages still to come from the runs started here, one per run.
    int32_t runEndsOwed = 0;
    double chosenRate = 1.0;
};

}  // namespace qv
