// `skyrally profile`: printing the saved profile of a data directory, and clearing it only when
// the player confirms.
#include <gtest/gtest.h>

#include <sstream>

#include "frontend/headless/ProfileCommand.h"
#include "game/app/Game.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteKeyValueStore.h"
#include "support/TempDir.h"

namespace {

using sky::headless::ProfileCommandOptions;
using sky::headless::RunProfileCommand;

// What one run gives back: the exit code and everything written to the two streams, so a test can
// check each on its own.
struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// The options are filled by position: data directory, then the reset flag, then the confirmation.
// So {dir, true, false} asks for a reset without confirming it.
CommandRun Command(const ProfileCommandOptions& options) {
    std::ostringstream out, err;
    const int code = RunProfileCommand(options, out, err);
    return {code, out.str(), err.str()};
}

// Writes the text unparsed, which lets a test store a broken record too. The engine is shut down
// before returning, so the command starts without the helper's engine running.
void StoreProfileText(const std::filesystem::path& dir, const std::string& text) {
    eng::Engine::Reset(eng::EngineConfig{});
    eng::Engine::Instance().SetStore(std::make_unique<eng::SqliteKeyValueStore>(sky::StoreFile(dir)));
    sky::PlayerPrefExtension::SetString(sky::ProfileManager::KEY_PROFILE, text);
    eng::Engine::Shutdown();
}

TEST(ProfileCommand, PrintsTheSavedProfileAsOneLine) {
    test::TempDir dir;
    // With no store file in the directory the answer is still a line of JSON, and the exit comes
    // without creating the file.
    EXPECT_EQ(Command({dir.Path(), false, false}).out, "null\n");
    EXPECT_FALSE(std::filesystem::exists(sky::StoreFile(dir.Path()))) << "printing creates no store";

    sky::Profile profile;
    profile.id = "user-5";
    profile.username = "Alex";
    profile.coins = 42;
    const std::string text = sky::RecordToText(profile);
    StoreProfileText(dir.Path(), text);
    const CommandRun run = Command({dir.Path(), false, false});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, text + "\n");

    // Replaces the good record under the same key; unreadable text must fail with code 1, not
    // print as null.
    StoreProfileText(dir.Path(), "{broken");
    const CommandRun broken = Command({dir.Path(), false, false});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("not readable"), std::string::npos) << broken.err;
}

TEST(ProfileCommand, ResetNeedsYesAndThenClearsTheProfile) {
    test::TempDir dir;
    sky::Profile profile;
    profile.id = "user-9";
    StoreProfileText(dir.Path(), sky::RecordToText(profile));

    const CommandRun refused = Command({dir.Path(), true, false});
    EXPECT_EQ(refused.code, 2);
    EXPECT_NE(refused.err.find("--yes"), std::string::npos);
    // Printing again proves that the refused reset left the record alone.
    EXPECT_NE(Command({dir.Path(), false, false}).out, "null\n") << "still there";

    EXPECT_EQ(Command({dir.Path(), true, true}).code, 0);
    EXPECT_EQ(Command({dir.Path(), false, false}).out, "null\n");
}

}  // namespace
