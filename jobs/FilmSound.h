// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv {

// The sound of a sound recording for a film of a picture recording: its audio sections
// decoded as the player decodes them and laid on the capture clock where the compare view
// places their packets, as 16-bit samples at one rate, cut to a stretch of the clock.
class FilmSound {
  public:
    // Decodes `path` under codeValue on `jobs` workers and keeps the sound that falls in
    // [fromMs, toMs) of the capture clock. False with the reason when it is no sound
    // recording, cannot be decoded, or its span does not meet the stretch (both are said).
    bool Load(const std::string& path, int32_t codeValue, int jobs, int64_t fromMs, int64_t toMs,
              std::string& reason);

    uint32_t Rate() const { return rate; }
    // The capture clock span of the sound recording.
    int64_t FirstMs() const { return firstMs; }
    int64_t EndMs() const { return endMs; }

    // The film's time 0 lies at clockMs.
    void Start(int64_t clockMs);
    // The samples after those already taken, up to the film's time filmMs (silence where
    // the recording has none).
    std::span<const int16_t> Until(int64_t filmMs);
    // How the sound was placed against the film's first picture, for the report.
    std::string PlacementText(const std::string& name) const;

  private:
    std::vector<int16_t> samples;  // from fromMs
    uint32_t rate = 0;
    int64_t fromMs = 0;
    int64_t firstMs = 0;
    int64_t endMs = 0;
    int64_t startMs = 0;  // the film's time 0 on the clock
    size_t taken = 0;
};

// The capture span of a stretch, as "2007-05-01 14:32:05.000 to 14:33:00.000".
std::string ClockSpanText(int64_t fromMs, int64_t toMs);

// Sound recordings in the folder of `recording` whose capture span meets [fromMs, toMs).
std::vector<std::string> OverlappingSoundRecordings(const std::string& recording, int64_t fromMs,
                                                    int64_t toMs);

}  // namespace qv
