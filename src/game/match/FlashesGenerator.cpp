/*
 * Runs three endless coroutines, one for each stand, that light a flash at a random point of the
 * stand's box, hide it and draw the next pause. Start registers the template if needed, draws the
 * first pauses and launches the sequences. Each sequence makes its object at its first flash and
 * reuses it afterwards, while Current exposes it just for the time it is lit. StopFlashes ends the
 * sequences and destroys the objects, and a stop that comes before Start keeps them from starting.
 */
#include "game/match/FlashesGenerator.h"

#include "game/core/SortingLayers.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Drawables.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

namespace sky {

namespace {

struct TribuneBox {
    float xMin, xMax, yMin, yMax;
};

// TOP leaves the switch and is answered by the last return, so there is a result on each path.
TribuneBox Box(FlashesGenerator::Tribune tribune) {
    using F = FlashesGenerator;
    switch (tribune) {
        case F::Tribune::LEFT:
            return {F::LEFT_TRIBUNE_X_MIN, F::LEFT_TRIBUNE_X_MAX, F::LEFT_TRIBUNE_Y_MIN,
                    F::LEFT_TRIBUNE_Y_MAX};
        case F::Tribune::RIGHT:
            return {F::RIGHT_TRIBUNE_X_MIN, F::RIGHT_TRIBUNE_X_MAX, F::RIGHT_TRIBUNE_Y_MIN,
                    F::RIGHT_TRIBUNE_Y_MAX};
        case F::Tribune::TOP:
            break;
    }
    return {F::TOP_TRIBUNE_X_MIN, F::TOP_TRIBUNE_X_MAX, F::TOP_TRIBUNE_Y_MIN, F::TOP_TRIBUNE_Y_MAX};
}

}  // namespace

void FlashesGenerator::RegisterTemplate() {
    auto& res = eng::Engine::Instance().Res();
    res.RegisterPicture(FLASH_PICTURE);
    res.RegisterTemplate(FLASH_PREFAB, [](eng::Scene& scene, eng::SceneObject* parent) -> eng::SceneObject& {
        eng::SceneObject& flash = scene.CreateObject("PhotoFlash", parent);
        flash.sortingLayer = layers::STANDS;
        flash.sortingOrder = 10;  // over the crowd it lights up
        flash.AddComponent<eng::Sprite>(FLASH_PICTURE, eng::Vec2{0.6f, 0.6f});
        return flash;
    });
}

void FlashesGenerator::Start() {
    // The template outlives a single generator, so a later match finds it registered and skips
    // this.
    if (!eng::Engine::Instance().Res().HasTemplate(FLASH_PREFAB)) RegisterTemplate();
    if (stopped_) return;
    // The first pauses are drawn before any stand starts, so the draw order is fixed.
    const float leftDelay = eng::Rng().Range(MIN_FLASH_DELAY, MAX_FLASH_DELAY);
    const float rightDelay = eng::Rng().Range(MIN_FLASH_DELAY, MAX_FLASH_DELAY);
    const float topDelay = eng::Rng().Range(MIN_FLASH_DELAY, MAX_FLASH_DELAY);
    sequences_[0] = eng::Sched().Start(this, FlashSequence(Tribune::LEFT, leftDelay));
    sequences_[1] = eng::Sched().Start(this, FlashSequence(Tribune::RIGHT, rightDelay));
    sequences_[2] = eng::Sched().Start(this, FlashSequence(Tribune::TOP, topDelay));
}

// Returns a reference to the public pointer, so that callers can assign the stand's current flash
// through it.
eng::SceneObject*& FlashesGenerator::Current(Tribune tribune) {
    switch (tribune) {
        case Tribune::LEFT:
            return flashLeftTribuneGO;
        case Tribune::RIGHT:
            return flashRightTribuneGO;
        case Tribune::TOP:
            break;
    }
    return flashTopTribuneGO;
}

eng::Routine FlashesGenerator::FlashSequence(Tribune tribune, float firstDelay) {
    float delay = firstDelay;
    const TribuneBox box = Box(tribune);
    // Has no exit of its own; it runs until StopFlashes stops its handle.
    for (;;) {
        co_await eng::WaitSeconds(delay);
        const float x = eng::Rng().Range(box.xMin, box.xMax);
        const float y = eng::Rng().Range(box.yMin, box.yMax);
        // A reference into the array: the object made at the first flash is stored in the slot and
        // found again by the next round of the loop.
        eng::SceneObject*& made = made_[static_cast<std::size_t>(tribune)];
        if (made)
            made->SetActive(true);
        else
            made = eng::Engine::Instance().Res().Instantiate(FLASH_PREFAB, scene(), &gameObject());
        eng::SceneObject* flash = made;
        if (flash) flash->SetWorldPosition({x, y});
        Current(tribune) = flash;
        co_await eng::WaitSeconds(FLASH_DURATION);
        if (flash) flash->SetActive(false);
        Current(tribune) = nullptr;
        delay = eng::Rng().Range(MIN_FLASH_DELAY, MAX_FLASH_DELAY);
    }
}

void FlashesGenerator::StopFlashes() {
    stopped_ = true;
    // The sequences stop before the objects are destroyed; one waiting out a flash would otherwise
    // wake and hide an object that is gone.
    for (auto& handle : sequences_) {
        eng::Sched().Stop(handle);
        handle = {};
    }
    for (Tribune tribune : {Tribune::LEFT, Tribune::RIGHT, Tribune::TOP}) Current(tribune) = nullptr;
    for (eng::SceneObject*& flash : made_) {
        if (flash) scene().Destroy(*flash);
        flash = nullptr;
    }
}

bool FlashesGenerator::IsFlashing() const {
    const auto& sched = eng::Engine::Instance().Sched();
    for (const auto& handle : sequences_)
        if (sched.IsRunning(handle)) return true;
    return false;
}

}  // namespace sky
