#pragma once
// Small operations on JSON trees shared by the embedded databases, their HTTP clients and the
// server: walking '/'-separated node paths, merging, and dotted field paths ("skin.skin_head_id").

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng::tree {

using Json = nlohmann::json;

/// The node at `segments` below `root`, or null when a segment is missing.
const Json* Find(const Json& root, const std::vector<std::string>& segments, std::size_t from = 0);
/// Stores `value` at `segments` (from `from` on) below `root`, making objects on the way. A null
/// value removes the node, and parents it leaves empty go with it. With no segments the root is
/// replaced (null: an empty object).
void Put(Json& root, const std::vector<std::string>& segments, Json value, std::size_t from = 0);
/// Merges `patch` into `target`, descending into objects present in both.
void DeepMerge(Json& target, const Json& patch);
/// "a.b.c" as {"a", "b", "c"} (empty parts kept, so callers can refuse them).
std::vector<std::string> SplitFieldPath(std::string_view dotted);
/// Sets the field at a dotted path inside `fields`, making maps on the way.
void SetFieldPath(Json& fields, const std::vector<std::string>& parts, Json value);
/// How deep the JSON text nests (arrays and objects), without parsing it; strings are skipped.
int NestingDepth(std::string_view text);

}  // namespace eng::tree
