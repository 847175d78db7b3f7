/*
 * Owns a tree of objects and drives their components through flat lists of raw pointers. Register
 * appends a component to the lists, and the frame passes walk them by index. A component that goes
 * away during a pass only leaves a null in its slot, and Compact closes the gaps once no pass is
 * running. Destroy merely queues an object; FlushDestroyed or DestroyImmediate leads to
 * DestroyNow, which calls the hooks, unlinks the object and frees it. Adopt moves a subtree and
 * its registrations over from another scene.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"

namespace eng {

Scene::Scene(std::string name)
    : name_(std::move(name)),
      physics_(std::make_unique<PhysicsWorld>()),
      root_(std::make_unique<SceneObject>(*this, "<root>")) {}

Scene::~Scene() {
    // Objects go before the physics world their bodies live in.
    root_.reset();
}

SceneObject& Scene::CreateObject(std::string objectName, SceneObject* parent) {
    if (!parent) parent = root_.get();
    auto obj = std::make_unique<SceneObject>(*this, std::move(objectName));
    // Taken before the move below empties obj; the object itself stays at the same address.
    SceneObject& ref = *obj;
    ref.parent_ = parent;
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(obj));
    return ref;
}

void Scene::Destroy(SceneObject& object) {
    if (&object == root_.get() || object.destroyed_) return;
    // An object queued twice would be freed by the first DestroyNow and then reached again through
    // a dangling pointer.
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), &object) == pendingDestroy_.end())
        pendingDestroy_.push_back(&object);
}

void Scene::DestroyImmediate(SceneObject& object) {
    if (&object == root_.get() || object.destroyed_) return;
    // The object is freed below, so a request already queued for it must not stay behind for
    // FlushDestroyed.
    std::erase(pendingDestroy_, &object);
    DestroyNow(object);
}

namespace {
// Children hear of it before their parent, and nothing is freed yet, so a hook can still reach the
// rest of the subtree.
void CallOnDestroy(SceneObject& o) {
    for (const auto& ch : o.Children()) CallOnDestroy(*ch);
    for (const auto& c : o.Components()) c->OnDestroy();
}
// Takes the whole subtree out of the queue, because its objects are freed together with the top
// one. It sets no flag; DestroyNow sets destroyed_ on the top object.
void MarkDestroyed(SceneObject& o, std::vector<SceneObject*>& pending) {
    std::erase(pending, &o);
    for (const auto& ch : o.Children()) MarkDestroyed(*ch, pending);
}
}  // namespace

// The order matters. The hooks run first, while the object is still linked and keeps its active
// state. The queue is cleaned after them, so a Destroy that a hook asked for within this subtree
// is dropped too. Only then is the object flagged, unlinked and freed.
void Scene::DestroyNow(SceneObject& object) {
    CallOnDestroy(object);
    MarkDestroyed(object, pendingDestroy_);
    object.destroyed_ = true;
    // With destroyed_ set, this turns the whole subtree inactive before its destructors run.
    object.RefreshActiveInHierarchy();
    SceneObject* parent = object.parent_;
    if (!parent) return;
    auto& siblings = parent->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return;
    // Ownership leaves the list before the object dies, so destructors run when the parent's
    // children no longer contain it or an empty slot.
    std::unique_ptr<SceneObject> doomed = std::move(*it);
    siblings.erase(it);
    doomed.reset();
}

void Scene::Unload() {
    if (unloaded_) return;
    // Set before the hooks run, so a call to Unload from inside an OnDestroy returns at once.
    unloaded_ = true;
    // A copy: an OnDestroy may create or destroy objects of its own.
    std::vector<SceneObject*> top;
    for (const auto& ch : root_->Children())
        if (!ch->IsDestroyed()) top.push_back(ch.get());
    for (SceneObject* o : top) CallOnDestroy(*o);
}

void Scene::FlushDestroyed() {
    // Tests the queue afresh each round, since an OnDestroy may queue more objects; those go in
    // this same flush. The entry is popped before DestroyNow, which edits the queue itself.
    while (!pendingDestroy_.empty()) {
        SceneObject* o = pendingDestroy_.back();
        pendingDestroy_.pop_back();
        DestroyNow(*o);
    }
    if (!iterating_) Compact();
}

namespace {
template <typename Pred>
SceneObject* FindFirst(const SceneObject& o, const Pred& pred) {
    // Depth first: an object is tested before its children, and its subtree before its next
    // sibling. The starting object is not tested, so the root is never a result. Objects only
    // queued by Destroy are still found.
    for (const auto& c : o.Children()) {
        if (!c->IsDestroyed() && pred(*c)) return c.get();
        if (auto* d = FindFirst(*c, pred)) return d;
    }
    return nullptr;
}
template <typename Pred>
void FindEvery(const SceneObject& o, const Pred& pred, std::vector<SceneObject*>& out) {
    for (const auto& c : o.Children()) {
        if (!c->IsDestroyed() && pred(*c)) out.push_back(c.get());
        FindEvery(*c, pred, out);
    }
}
}  // namespace

SceneObject* Scene::Find(std::string_view objectName) const {
    return FindFirst(*root_, [&](const SceneObject& o) { return o.name == objectName; });
}

SceneObject* Scene::FindWithTag(std::string_view objectTag) const {
    return FindFirst(*root_, [&](const SceneObject& o) { return o.tag == objectTag; });
}

std::vector<SceneObject*> Scene::FindAllWithTag(std::string_view objectTag) const {
    std::vector<SceneObject*> out;
    FindAllWithTag(objectTag, out);
    return out;
}

void Scene::FindAllWithTag(std::string_view objectTag, std::vector<SceneObject*>& out) const {
    // Clearing keeps the vector's capacity, so a caller that reuses its list seldom allocates.
    out.clear();
    FindEvery(
        *root_, [&](const SceneObject& o) { return o.tag == objectTag; }, out);
}

namespace {
// Component::IsActiveAndEnabled, here where the object's type is known, for the per-frame passes.
bool Live(const Component& c) {
    return c.enabled && c.gameObject().ActiveInHierarchy();
}
}  // namespace

void Scene::Register(Component& c) {
    components_.push_back(&c);
    updating_.push_back(&c);
    lateUpdating_.push_back(&c);
    c.inUpdating_ = true;
    c.inLateUpdating_ = true;
}

// Writes null instead of erasing, because a running pass holds an index into these lists and
// erasing would shift later components under it. The inUpdating_ and inLateUpdating_ flags tell
// whether a slot exists, which spares a useless search.
void Scene::Unregister(Component& c) {
    auto forget = [&](std::vector<Component*>& list) {
        auto it = std::find(list.begin(), list.end(), &c);
        if (it != list.end()) {
            *it = nullptr;
            holes_ = true;
        }
    };
    forget(components_);
    if (c.inUpdating_) forget(updating_);
    if (c.inLateUpdating_) forget(lateUpdating_);
    c.inUpdating_ = false;
    c.inLateUpdating_ = false;
}

void Scene::Compact() {
    if (!holes_) return;
    std::erase(components_, nullptr);
    std::erase(updating_, nullptr);
    std::erase(lateUpdating_, nullptr);
    std::erase(animators_, nullptr);
    holes_ = false;
}

void Scene::ForEachComponent(const std::function<void(Component&)>& fn) {
    const bool outer = iterating_;
    iterating_ = true;
    // The size is read again each round, so components registered by fn are visited in the same
    // walk, unlike in the frame passes. Indexing also survives a reallocation of the list.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]) fn(*c);
    iterating_ = outer;
    if (!iterating_) Compact();
}

void Scene::RunStartAndUpdate(bool paused) {
    // The former value is put back at the end, so a nested pass leaves iterating_ true and only
    // the outermost one compacts.
    const bool outer = iterating_;
    iterating_ = true;
    // Components added during this pass wait for the next frame.
    const std::size_t count = updating_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = updating_[i];
        if (!c) continue;
        // An unstarted component keeps its slot even when marked, because its Start is called from
        // this list.
        if (c->started_ && c->noUpdate_) {  // marked so from the start (SkipFramePasses)
            updating_[i] = nullptr;
            c->inUpdating_ = false;
            holes_ = true;
            continue;
        }
        if (!Live(*c)) continue;
        if (!c->started_) {
            // Set before the call, so a pass entered from within Start does not start the
            // component again.
            c->started_ = true;
            c->Start();
            // Start may have destroyed or disabled the component. The slot is compared first,
            // since c may dangle and must not be read if the slot is null.
            if (updating_[i] != c || !Live(*c)) continue;
        }
        // Tested after Start, so a pausable component still starts while the game is paused; only
        // its Update is held back.
        if (paused && c->pausable) continue;
        c->Update();
        // Its Update is the base one: it has nothing to do in this pass from now on. Found again
        // by index, since the Update may have destroyed it (and left a null) or made others.
        if (updating_[i] == c && c->noUpdate_) {
            updating_[i] = nullptr;
            c->inUpdating_ = false;
            holes_ = true;
        }
    }
    iterating_ = outer;
    if (!iterating_) Compact();
}

void Scene::RunLateUpdate(bool paused) {
    const bool outer = iterating_;
    iterating_ = true;
    const std::size_t count = lateUpdating_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = lateUpdating_[i];
        if (c && c->noLateUpdate_) {
            lateUpdating_[i] = nullptr;
            c->inLateUpdating_ = false;
            holes_ = true;
            continue;
        }
        // A component that has not been through Start yet, such as one added during this frame's
        // update pass, gets no LateUpdate.
        if (c && c->started_ && Live(*c) && !(paused && c->pausable)) {
            c->LateUpdate();
            // As in the update pass, the slot is checked before c is read, since LateUpdate may
            // have destroyed it.
            if (lateUpdating_[i] == c && c->noLateUpdate_) {
                lateUpdating_[i] = nullptr;
                c->inLateUpdating_ = false;
                holes_ = true;
            }
        }
    }
    iterating_ = outer;
    if (!iterating_) Compact();
}

void Scene::AddAnimator(Animator& a) {
    animators_.push_back(&a);
}

void Scene::RemoveAnimator(Animator& a) {
    auto it = std::find(animators_.begin(), animators_.end(), &a);
    if (it != animators_.end()) {
        *it = nullptr;
        holes_ = true;
    }
    // During RunAnimators the null must stay until the pass ends; outside any pass the gap is
    // closed at once.
    if (!iterating_) Compact();
}

void Scene::RunAnimators(float dt) {
    const bool outer = iterating_;
    iterating_ = true;
    // Animators added while others advance lie beyond this count and wait for the next call.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]; a && a->IsActiveAndEnabled()) a->Advance(dt);
    iterating_ = outer;
    if (!iterating_) Compact();
}

void Scene::Adopt(SceneObject& object, Scene& from) {
    // Refuses an object that belongs to another scene, has no parent or is the root of `from`,
    // before anything is changed.
    if (&object.GetScene() != &from || !object.parent_ || &object == from.root_.get()) return;
    auto& siblings = object.parent_->children_;
    auto it =
        std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == siblings.end()) return;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    owned->parent_ = root_.get();
    // A new chain of ancestors, but no touch (that would stand for a move of its own).
    owned->ForgetWorldMatrices();
    SceneObject& adopted = *owned;
    root_->children_.push_back(std::move(owned));
    // The object now hangs under this scene's root, so an inactive former parent no longer holds
    // it inactive.
    adopted.RefreshActiveInHierarchy();

    // Move the component registrations, keeping creation order within this scene.
    std::vector<Component*> moved;
    // Walks the subtree with an explicit stack. Children A and B are pushed in that order and B is
    // popped first, so the components are gathered out of creation order and sorted below.
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = this;
        for (const auto& c : o->components_) {
            from.Unregister(*c);
            moved.push_back(c.get());
            if (auto* anim = dynamic_cast<Animator*>(c.get())) {
                from.RemoveAnimator(*anim);
                animators_.push_back(anim);
            }
        }
        for (const auto& ch : o->children_) stack.push_back(ch.get());
    }
    std::sort(moved.begin(), moved.end(),
              [](const Component* a, const Component* b) { return a->CreationIndex() < b->CreationIndex(); });
    components_.insert(components_.end(), moved.begin(), moved.end());
    // Unregister cleared both flags, so they become true again only for the lists a component
    // really enters. One marked as having no hook gets no slot there.
    for (Component* c : moved) {
        if (!c->noUpdate_) {
            updating_.push_back(c);
            c->inUpdating_ = true;
        }
        if (!c->noLateUpdate_) {
            lateUpdating_.push_back(c);
            c->inLateUpdating_ = true;
        }
    }
}

}  // namespace eng
