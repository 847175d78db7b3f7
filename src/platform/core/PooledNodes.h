#pragma once
// Node maps that must not allocate once set up (std::pmr maps on a pool resource that keeps the
// nodes it is given back) still take their blocks from the heap the first time they grow: these
// are taken at set-up instead.

#include <cstddef>

namespace eng {

/// Lets the empty `map` take `count` nodes from its pool resource and give them back, so that its
/// first `count` entries later come from the pool. `keyOf(i)` names the i-th made-up key (distinct
/// for distinct i); the map's values must be default-constructible.
template <class Map, class KeyOf>
void TakePoolNodes(Map& map, std::size_t count, KeyOf keyOf) {
    for (std::size_t i = 0; i < count; ++i) map.try_emplace(keyOf(i));
    map.clear();
}

}  // namespace eng
