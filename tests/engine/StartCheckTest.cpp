// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/PlayerSession.h"
#include "support/RecordingScript.h"
#include "support/TempDir.h"
#include "util/File.h"

namespace qv {
namespace {

using test::Indexing;
using test::PlayerSession;
using test::RecordingScript;

// CheckStarts must say exactly what Play says, in every index mode, for times at packets,
// between them, at durationMs and past it, also where damage makes some starts fail.
TEST(StartCheck, SaysForEveryTimeWhatPlaySays) {
    RecordingScript script(3);
    script.Key(21).Difference().Relative(42).Difference().Key(21).Difference().Difference();
    const auto keyPastTheEnd = [](MsdWriter& w) {
        w.damageKtp = [](std::vector<KtpRecord>& r) { r[0].packetOffset = 0x7FFFFF00; };
    };
    struct Case {
        const char* name;
        Indexing indexing;
        std::function<void(MsdWriter&)> damage;
        bool someFail;
    } cases[] = {
        {"scanned", Indexing::kScanned, {}, false},
        {"revision 1", Indexing::kRevision1, {}, false},
        {"revision 2", Indexing::kRevision2, {}, false},
        {"durationMs 0, companions", Indexing::kRevision2,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.durationMs = 0; }; }, true},
        {"durationMs past the end, scanned", Indexing::kScanned,
         [](MsdWriter& w) { w.damageHeader = [](MsdHeader& h) { h.durationMs = 0xFFFFFFFF; }; },
         true},
        {"hdp cut short", Indexing::kRevision2,
         [](MsdWriter& w) { w.damageHdp = [](std::vector<HdpRecord>& r) { r.resize(4); }; }, true},
        {"first key missing from the ktp, revision 2", Indexing::kRevision2,
         [](MsdWriter& w) { w.damageKtp = [](std::vector<KtpRecord>& r) { r.erase(r.begin()); }; },
         true},
        {"a ktp record past the end, revision 2", Indexing::kRevision2, keyPastTheEnd, true},
        {"a ktp record past the end, revision 1", Indexing::kRevision1, keyPastTheEnd, true},
    };
    // Pairs: a time a user can pick, then one just after it.
    std::vector<uint32_t> times;
    for (const uint32_t t : script.PacketTimes()) {
        times.insert(times.end(), {t, t + 1});
    }
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string rec = dir.File("rec.msd");
        ASSERT_TRUE(script.Write(rec, c.indexing, c.damage)) << c.name;
        std::vector<uint32_t> all = times;
        {
            File file;
            MsdHeader header;
            ASSERT_TRUE(file.Open(rec) && ReadMsdHeader(file.Get(), header));
            all.insert(all.end(), {header.durationMs, header.durationMs + 1});
        }
        PlayerSession checked;
        ASSERT_TRUE(checked.player.Open(rec)) << c.name;
        std::set<size_t> failed;
        checked.player.CheckStarts(all, [&](size_t i, Player::StartFailure) { failed.insert(i); });
        for (size_t i = 0; i < all.size(); ++i) {
            PlayerSession played;
            ASSERT_TRUE(played.player.Open(rec));
            EXPECT_EQ(played.RunToEnd(all[i]).has_value(), failed.count(i) == 0)
                << c.name << ": " << all[i] << " ms";
        }
        // The damage makes a time a user can pick fail: a packet's, or durationMs.
        bool pickableFails = false;
        for (const size_t i : failed) {
            pickableFails |= i % 2 == 0;
        }
        EXPECT_EQ(pickableFails, c.someFail) << c.name;
        // The checks leave the player as it was: its run from the start is a fresh one's.
        PlayerSession fresh;
        ASSERT_TRUE(fresh.player.Open(rec));
        const std::optional<EngineEvent> freshEnd = fresh.RunToEnd(0);
        EXPECT_EQ(checked.RunToEnd(0), freshEnd) << c.name;
        EXPECT_EQ(checked.TakeLines(), fresh.TakeLines()) << c.name;
    }
}

}  // namespace
}  // namespace qv
