#pragma once
// Reading input that comes from outside the game (files named on the command line, answers of a
// server, records kept in the store) without letting its size or its shape exhaust the process.
//
// Every reader of such input goes through these:
//
//   std::string error;
//   auto text = eng::ReadFileLimited(path, eng::MAX_INPUT_FILE_BYTES, error);
//   if (!text) { ...say `error`, which names the file and what is wrong with it... }
//   auto doc = eng::ParseJsonLimited(*text, error);   // refuses deep nesting before parsing
//
// nlohmann's parser copes with any depth, but copying, comparing and writing a parsed document
// recurse once per level, so a document nested a hundred thousand levels deep overflows the
// stack wherever it is used later. Depth is therefore checked on the text, before a tree exists.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace eng {

/// Settings files, scripts and answers of a settings server: far above any real one.
inline constexpr std::size_t MAX_INPUT_FILE_BYTES = std::size_t{1} << 20;
/// Deepest JSON nesting (objects and arrays) any input of the game may have.
inline constexpr int MAX_JSON_DEPTH = 64;

/// The whole file, or nullopt with `error` saying plainly why not: it does not exist, it is a
/// directory, it cannot be read (with the system's reason), or it holds more than `maxBytes`
/// (checked while reading, so an endless source such as /dev/zero or a pipe is cut off too).
/// `error` names the file.
std::optional<std::string> ReadFileLimited(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string& error);

/// "1 MB", "16 MB", "512 bytes": a limit as a person reads it.
std::string SizeText(std::size_t bytes);

/// The deepest nesting of objects and arrays in `json`, counted on the text (brackets inside
/// strings do not count), stopping as soon as it passes `stopAbove`. Malformed text gives some
/// depth too; the parser refuses it afterwards.
int JsonNestingDepth(std::string_view json, int stopAbove = MAX_JSON_DEPTH);

/// Parses `json` unless it is nested deeper than `maxDepth` or is not valid JSON; nullopt with
/// `error` ("nested deeper than 64 levels", "not valid JSON") otherwise. Never throws.
std::optional<nlohmann::json> ParseJsonLimited(std::string_view json, std::string& error,
                                               int maxDepth = MAX_JSON_DEPTH);

}  // namespace eng
