#include "platform/scene/DrawOrder.h"

#include <algorithm>
#include <tuple>

#include "platform/scene/Scene.h"

namespace eng {
namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

struct Item {
    int layer;
    int order;
    int tree;
    SceneObject* obj;
};

void Walk(SceneObject& o, int layer, int order, int& tree, std::vector<Item>& out) {
    for (const auto& ch : o.Children()) {
        if (!ch->ActiveSelf() || ch->IsDestroyed()) continue;
        int l = layer, ord = order;
        if (!ch->sortingLayer.empty()) {
            l = SortingLayerIndex(ch->sortingLayer);
            ord = ch->sortingOrder;
        }
        out.push_back({l, ord, tree++, ch.get()});
        Walk(*ch, l, ord, tree, out);
    }
}
}  // namespace

void SetSortingLayers(std::vector<std::string> layersBackToFront) {
    if (std::find(layersBackToFront.begin(), layersBackToFront.end(), "Default") == layersBackToFront.end())
        layersBackToFront.insert(layersBackToFront.begin(), "Default");
    Layers() = std::move(layersBackToFront);
}

const std::vector<std::string>& SortingLayers() {
    return Layers();
}

int SortingLayerIndex(const std::string& layer) {
    const auto& l = Layers();
    auto it = std::find(l.begin(), l.end(), layer);
    if (it == l.end()) it = std::find(l.begin(), l.end(), "Default");
    return static_cast<int>(it - l.begin());
}

namespace {
// Kept between calls: the pointer hit test asks on every frame with a finger down.
std::vector<Item>& WorkingItems() {
    static std::vector<Item> items;
    return items;
}

std::size_t CountAll(const SceneObject& o) {
    std::size_t n = 0;
    for (const auto& ch : o.Children()) n += 1 + CountAll(*ch);
    return n;
}

template <typename Scenes>
void Collect(const Scenes& scenes, std::vector<SceneObject*>& out) {
    std::vector<Item>& items = WorkingItems();
    items.clear();
    int tree = 0;
    const int def = SortingLayerIndex("Default");
    for (Scene* s : scenes) Walk(s->Root(), def, 0, tree, items);
    // Tree positions are unique, so the order is total and a plain sort (which needs no buffer)
    // gives what a stable one would.
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return std::tie(a.layer, a.order, a.tree) < std::tie(b.layer, b.order, b.tree);
    });
    out.clear();
    // With room to spare: an object or two more on a later frame (a banner, a burst of dust)
    // must not grow the list again.
    if (out.capacity() < items.size()) out.reserve(items.size() + items.size() / 2);
    for (const auto& i : items) out.push_back(i.obj);
}
}  // namespace

std::vector<SceneObject*> CollectDrawOrder(const std::vector<Scene*>& scenes) {
    std::vector<SceneObject*> out;
    Collect(scenes, out);
    return out;
}

void CollectDrawOrder(std::initializer_list<Scene*> scenes, std::vector<SceneObject*>& out) {
    Collect(scenes, out);
}

void ReserveDrawOrder(std::initializer_list<Scene*> scenes,
                      std::initializer_list<std::vector<SceneObject*>*> outs) {
    std::size_t all = 0;
    for (Scene* s : scenes) all += CountAll(s->Root());
    const std::size_t room = all + all / 2;
    for (std::vector<SceneObject*>* out : outs)
        if (out->capacity() < room) out->reserve(room);
    if (WorkingItems().capacity() < room) WorkingItems().reserve(room);
}

}  // namespace eng
