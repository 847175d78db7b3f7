/*
 * Walks and edits nlohmann JSON trees in place, starting from a root the caller owns. Path steps
 * go through objects by key only; an array or scalar on the way ends a lookup, while a write
 * replaces it with an object. Put treats null as removal, whereas DeepMerge and SetFieldPath store
 * null like any other value.
 */
#include "platform/services/JsonTree.h"

namespace eng::tree {

// Starting at or past the end of `segments` gives `root` itself. The pointer leads into the
// caller's tree, so it must not be used after that node is removed.
const Json* Find(const Json& root, const std::vector<std::string>& segments, std::size_t from) {
    const Json* node = &root;
    for (std::size_t i = from; i < segments.size(); ++i) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(segments[i]);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return node;
}

void Put(Json& root, const std::vector<std::string>& segments, Json value, std::size_t from) {
    if (from >= segments.size()) {
        root = value.is_null() ? Json::object() : std::move(value);
        return;
    }
    if (!value.is_null()) {
        Json* node = &root;
        for (std::size_t i = from; i < segments.size(); ++i) {
            // A scalar in the way is lost: putting 1 at a/b in {"a":5} gives {"a":{"b":1}}.
            if (!node->is_object()) *node = Json::object();
            node = &(*node)[segments[i]];
        }
        *node = std::move(value);
        return;
    }
    // Removal only follows keys that exist, so a missing path leaves the tree untouched.
    std::vector<Json*> chain{&root};
    for (std::size_t i = from; i + 1 < segments.size(); ++i) {
        Json* node = chain.back();
        if (!node->is_object() || !node->contains(segments[i])) return;
        chain.push_back(&(*node)[segments[i]]);
    }
    if (chain.back()->is_object()) chain.back()->erase(segments.back());
    // Works from the deepest parent up, because erasing a node ends the pointers below it.
    // Removing a/b/c from {"a":{"b":{"c":1}}} empties b, then a, and leaves {}; the root itself
    // stays.
    for (std::size_t i = chain.size() - 1; i > 0; --i) {
        if (chain[i]->is_object() && chain[i]->empty()) chain[i - 1]->erase(segments[from + i - 1]);
    }
}

void DeepMerge(Json& target, const Json& patch) {
    if (!target.is_object() || !patch.is_object()) {
        target = patch;
        return;
    }
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        auto existing = target.find(it.key());
        // Arrays are replaced whole, not joined.
        if (it.value().is_object() && existing != target.end() && existing->is_object())
            DeepMerge(*existing, it.value());
        else
            target[it.key()] = it.value();
    }
}

std::vector<std::string> SplitFieldPath(std::string_view dotted) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = dotted.find('.', start)) != std::string_view::npos; start = dot + 1)
        parts.emplace_back(dotted.substr(start, dot - start));
    parts.emplace_back(dotted.substr(start));
    return parts;
}

void SetFieldPath(Json& fields, const std::vector<std::string>& parts, Json value) {
    Json* node = &fields;
    for (const auto& part : parts) {
        if (!node->is_object()) *node = Json::object();
        node = &(*node)[part];
    }
    *node = std::move(value);
}

int NestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

}  // namespace eng::tree
