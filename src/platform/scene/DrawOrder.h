#pragma once
// The order in which objects are drawn, shared by the renderer and the pointer hit test.
//
// Sorting layers are drawn in the order given to SetSortingLayers (unknown names go with
// "Default"). An object with an empty sortingLayer takes its parent's layer and order. Within a
// layer, lower sortingOrder first; then tree order (parents before children, earlier siblings
// first). Inactive objects and their subtrees are left out; invisible ones are listed (their
// children may be visible) and the renderer skips them.

#include <initializer_list>
#include <string>
#include <vector>

namespace eng {

class Scene;
class SceneObject;

void SetSortingLayers(std::vector<std::string> layersBackToFront);
const std::vector<std::string>& SortingLayers();
int SortingLayerIndex(const std::string& layer);

/// Active objects of the scenes, back to front.
std::vector<SceneObject*> CollectDrawOrder(const std::vector<Scene*>& scenes);
/// The same into `out`, reusing its room: for callers that ask every frame.
void CollectDrawOrder(std::initializer_list<Scene*> scenes, std::vector<SceneObject*>& out);
/// Makes room in each of `outs`, and in the working list of the call above, for every object of the
/// scenes, active or not, and half as many again: objects shown later then fit without an
/// allocation.
void ReserveDrawOrder(std::initializer_list<Scene*> scenes,
                      std::initializer_list<std::vector<SceneObject*>*> outs);

}  // namespace eng
