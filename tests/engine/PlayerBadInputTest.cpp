// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/DamagedRecordings.h"
#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"

namespace qv {
namespace {

using test::PlayerSession;
using test::RecordingScript;

using test::damaged::Damage;
using test::damaged::Script;

// Damaged recordings and companions: opening, a run, a seek and steps all come back, the
// run with one of its two end messages.
TEST(PlayerBadInput, DamagedRecordingsEndRunsOrFailCommandsAndNeverHang) {
    const RecordingScript script = Script();
    const std::vector<Damage> damages = test::DamagedRecordings();
    test::TempDir dir;
    int index = 0;
    for (const Damage& damage : damages) {
        const std::string path = dir.File("damaged" + std::to_string(index++) + ".msd");
        ASSERT_TRUE(test::WriteDamaged(script, damage, path)) << damage.name;
        PlayerSession session;
        if (!session.player.Open(path)) {
            continue;
        }
        for (const uint32_t start : {0u, script.PacketTimes()[4]}) {
            session.player.SetRate(0.0);
            const int played = session.player.Play(start);
            if (played) {
                const std::optional<EngineEvent> end =
                    session.host.WaitForRunEnd(test::kRunTimeoutMs);
                EXPECT_TRUE(end == EngineEvent::kRunFinished || end == EngineEvent::kRunStopped)
                    << damage.name;
                if (damage.expectedEnd && start == 0) {
                    EXPECT_EQ(end, damage.expectedEnd) << damage.name;
                }
            }
        }
        for (const uint32_t t : script.PacketTimes()) {
            session.player.SeekToTime(t);
            session.player.StepForward(1);
            session.player.StepBack(1);
        }
        EXPECT_EQ(session.player.State(), 0) << damage.name;
    }
}

}  // namespace
}  // namespace qv
