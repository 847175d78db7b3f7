/*
 * Counts the wrong-typed fields met while a record is parsed, and backs up the text of a failed or
 * mended read. ParseRecord resets the count, Field and Value add to it, and KeepBadText quotes the
 * first field noted.
 */
#include "game/core/StoredRecord.h"

#include <spdlog/spdlog.h>

namespace sky {

namespace {
thread_local int problems = 0;
thread_local std::string firstProblem;
}  // namespace

std::string UnreadableBackupKey(std::string_view key) {
    return std::string(key) + "_UNREADABLE_BACKUP";
}

namespace record {

int Problems() {
    return problems;
}

void ResetProblems() {
    problems = 0;
    firstProblem.clear();
}

void NoteProblem(std::string_view field) {
    if (problems++ == 0) firstProblem = field;
}

void KeepBadText(std::string_view key, const std::string& text, std::string_view reason, bool moveAside) {
    const std::string backupKey = UnreadableBackupKey(key);
    // A mended record's key keeps its text, so every read until the next write comes here again;
    // this check stops repeated backups and log lines.
    const bool alreadyKept = PlayerPrefExtension::GetString(backupKey) == text;
    if (!alreadyKept) {
        PlayerPrefExtension::SetString(backupKey, text);
        if (moveAside)
            spdlog::error("Stored record {}: {}; the text is moved to {} and the record starts afresh", key,
                          reason, backupKey);
        else
            spdlog::warn("Stored record {}: {} (first: \"{}\"); the original text is kept under {}", key,
                         reason, firstProblem, backupKey);
    }
    if (moveAside) PlayerPrefExtension::SetString(key, "");
}

}  // namespace record

}  // namespace sky
