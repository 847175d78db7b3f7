/*
 * Prints or clears the saved profile straight from the store file. An unconfirmed reset and a
 * missing file are settled first, before the engine is touched. Only then is an engine set up over
 * the file, used by one of the two branches, and shut down again. Profile text goes to `out` and
 * messages go to `err`, so the output can be piped.
 */
#include "frontend/headless/ProfileCommand.h"

#include <memory>
#include <system_error>

#include "game/app/Game.h"
#include "game/core/PlayerPrefExtension.h"
#include "game/core/StoredRecord.h"
#include "game/profile/ProfileManager.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteKeyValueStore.h"

namespace sky::headless {

int RunProfileCommand(const ProfileCommandOptions& options, std::ostream& out, std::ostream& err) {
    if (options.reset && !options.confirmed) {
        err << "skyrally: profile --reset clears the saved profile for good; add --yes to confirm\n";
        return 2;
    }
    const std::filesystem::path file =
        options.dataDir.empty() ? std::filesystem::path() : StoreFile(options.dataDir);
    std::error_code ec;
    // With an error code, a path that cannot be queried counts as absent instead of throwing.
    // Returning here also means the store is not opened on a missing file.
    if (file.empty() || !std::filesystem::exists(file, ec)) {
        if (options.reset)
            err << "skyrally: no saved game" << (file.empty() ? "" : " in " + options.dataDir.string())
                << "; nothing to clear\n";
        else
            out << "null\n";
        return 0;
    }

    eng::Engine::Reset(eng::EngineConfig{});
    // Both branches below reach the file through this store, so it must be in place before either
    // runs.
    eng::Engine::Instance().SetStore(std::make_unique<eng::SqliteKeyValueStore>(file));
    int code = 0;
    if (options.reset) {
        ProfileManager::Instance().ClearProfile();
        err << "skyrally: the saved profile in " << options.dataDir.string() << " is cleared\n";
    } else {
        // Read without the game's mending, so printing never changes the store.
        StoredRecordStatus status = StoredRecordStatus::Absent;
        const auto profile =
            ParseRecord<Profile>(PlayerPrefExtension::GetString(ProfileManager::KEY_PROFILE), status);
        if (status == StoredRecordStatus::Unreadable) {
            err << "skyrally: the saved profile is not readable JSON; the game will keep it under "
                << UnreadableBackupKey(ProfileManager::KEY_PROFILE) << " and start a new one\n";
            code = 1;
        } else {
            if (status == StoredRecordStatus::Mended)
                err << "skyrally: some fields of the saved profile have the wrong type; shown as the game "
                       "reads "
                       "them\n";
            // An empty `profile` prints null with code 0, the same answer as for a missing file.
            out << (profile ? RecordToText(*profile) : std::string("null")) << '\n';
        }
    }
    eng::Engine::Shutdown();
    return code;
}

}  // namespace sky::headless
