/*
 * Turns the ball's contact with the net into an animation trigger and a distance for the listener,
 * and switches the ball's drawing layer while it is inside the zone around the net.
 */
#include "game/court/Net.h"

#include <algorithm>

#include "game/core/SortingLayers.h"
#include "game/court/CourtLayout.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"

namespace sky {

Net::Net(eng::SceneObject& owner) : eng::Component(owner) {}

// The zone gets the ball only if netCollision is already set, so assign that before this call.
void Net::SetBall(NetBall* b) {
    ball = b;
    if (netCollision) netCollision->SetBall(b);
}

void Net::Hitting(Side side) {
    auto* animator = gameObject().GetComponent<eng::Animator>();
    if (!animator) return;
    animator->SetTrigger(side == Side::LEFT ? NET_LEFT : NET_RIGHT);
}

void Net::OnCollisionEnter(const eng::Collision& collision) {
    if (!collision.other || collision.other->tag != court::TAG_BALL || !ball || !topPoint) return;
    Hitting(ball->GetLastTouch());
    // Both heights on the ball's canvas, so the distance is in court units whatever the net's parent.
    const eng::SceneObject& ballObject = ball->BallObject();
    const eng::SceneObject* space = ballObject.Parent();
    const float topY =
        space ? space->InverseTransformPoint(topPoint->WorldPosition()).y : topPoint->WorldPosition().y;
    // Measured from the net's top down to the ball's centre: top -20 and ball -100 give 80. A
    // centre above the top gives a negative value, which is reported as 0.
    const float distance = topY - ballObject.LocalPosition().y;
    if (delegateCollision) delegateCollision(std::max(distance, 0.0f));
}

void NetCollision::OnTriggerEnter(eng::Collider& other) {
    if (!ball) return;
    eng::SceneObject& ballObject = ball->BallObject();
    if (&other.gameObject() != &ballObject) return;
    // Chosen on entry and kept until exit, even if the ball crosses the net meanwhile; x = 0
    // counts as left.
    ballObject.sortingLayer = ballObject.WorldPosition().x <= 0.0f ? layers::BALL_LEFT : layers::BALL_RIGHT;
}

void NetCollision::OnTriggerExit(eng::Collider& other) {
    if (!ball || &other.gameObject() != &ball->BallObject()) return;
    ball->BallObject().sortingLayer = layers::BALL;
}

}  // namespace sky
