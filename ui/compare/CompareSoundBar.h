// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "jobs/CompareSound.h"
#include "platform/Lock.h"
#include "review/CompareSoundPlayer.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qv {

class SecurityCodeEntry;

// The sound track row of a compare: its name, readout (its capture time at the shared
// instant, or that it has no sound there), offset field and security code, and the
// buttons that choose, replace or remove it. It owns the track's player.
class CompareSoundBar : public QWidget {
    Q_OBJECT

  public:
    explicit CompareSoundBar(QWidget* parent);
    ~CompareSoundBar() override;

    // Makes the recording the sound track, replacing the one there; false with the reason,
    // the old track kept.
    bool Take(const std::string& path, std::string& reason);
    void Remove();
    bool HasTrack() const { return track.has_value(); }
    const CompareSoundTrack* Track() const { return track ? &*track : nullptr; }
    CompareSoundPlayer* Player() const { return player.get(); }

    void SetOffset(int64_t offsetMs);
    int64_t Offset() const;
    QSpinBox* OffsetField() const { return offsetField; }
    // The shared clock as the window runs it: the readout follows, and the sound plays
    // while the clock runs at 1x.
    void Follow(int64_t nowMs, bool runningAtPace, double playheadMs);
    QString ReadoutText() const;

  Q_SIGNALS:
    void ChooseAsked();
    void Removed();
    void OffsetChanged(int offsetMs);

  private:
    void ApplyCode();
    void UpdateReadout(int64_t nowMs);

    std::optional<CompareSoundTrack> track;
    std::unique_ptr<CompareSoundPlayer> player;
    bool running = false;

    QLabel* nameLabel = nullptr;
    QLabel* readout = nullptr;
    QSpinBox* offsetField = nullptr;
    QLineEdit* codeBox = nullptr;
    QPushButton* removeButton = nullptr;
    std::unique_ptr<SecurityCodeEntry> codeEntry;
};

}  // namespace qv
