/*
 * Gathers raw events between frames and turns them, once per BeginFrame(), into the touches, key
 * edges, text and wheel motion the game reads. Feeding changes only the raw side, so what the game
 * reads stays fixed until the next BeginFrame(). Held fingers and keys carry over from frame to
 * frame, while presses, typed text and wheel notches are used up by one.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace eng {

Input::Input() {
    // Room for a hand's fingers and a busy frame's events from the start, so that a frame's
    // touches never grow the lists in the middle of a rally.
    pending_.reserve(16);
    finished_.reserve(10);
    fingers_.reserve(10);
    touches_.reserve(10);
}

Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

void Input::Feed(const InputEvent& e) {
    // Stored before the switch, so events that change nothing, such as a move of an unknown
    // finger, are also in PendingEvents().
    pending_.push_back(e);
    switch (e.kind) {
        case InputEvent::Kind::FingerDown: {
            // A finger released since the last frame is still listed. Pressing it again reuses its
            // entry and cancels the waiting end, so the game sees a new Began with no Ended
            // between.
            Finger* f = FindFinger(e.finger);
            if (!f) {
                fingers_.push_back({e.finger, e.position, true, true, false, false});
            } else {
                f->position = e.position;
                f->down = true;
                f->began = true;
                f->ended = false;
            }
            break;
        }
        case InputEvent::Kind::FingerMove:
            // Motion of a finger that isn't down is dropped, which covers a mouse moving with no
            // button held.
            if (Finger* f = FindFinger(e.finger); f && f->down) {
                if (!(f->position == e.position)) f->moved = true;
                f->position = e.position;
            }
            break;
        case InputEvent::Kind::FingerUp:
            if (Finger* f = FindFinger(e.finger); f && f->down) {
                f->position = e.position;
                f->down = false;
                f->ended = true;
            }
            break;
        case InputEvent::Kind::KeyDown:
            // Feed() takes events from outside, so the key number is checked before it indexes the
            // arrays.
            if (e.finger >= 0 && e.finger < static_cast<int>(Key::Count)) {
                rawHeld_[static_cast<std::size_t>(e.finger)] = true;
                // Remembers the press until BeginFrame(), even if KeyUp arrives first. Another
                // KeyDown while the key is held counts as a new press.
                rawPressed_[static_cast<std::size_t>(e.finger)] = true;
            }
            break;
        case InputEvent::Kind::Text:
            rawTyped_ += e.text;
            break;
        case InputEvent::Kind::KeyUp:
            if (e.finger >= 0 && e.finger < static_cast<int>(Key::Count))
                rawHeld_[static_cast<std::size_t>(e.finger)] = false;
            break;
    }
}

void Input::FeedFingerDown(int finger, Vec2 screen) {
    Feed({InputEvent::Kind::FingerDown, finger, screen, {}});
}
void Input::FeedFingerMove(int finger, Vec2 screen) {
    Feed({InputEvent::Kind::FingerMove, finger, screen, {}});
}
void Input::FeedFingerUp(int finger, Vec2 screen) {
    Feed({InputEvent::Kind::FingerUp, finger, screen, {}});
}
void Input::FeedText(const std::string& utf8) {
    InputEvent e{InputEvent::Kind::Text, 0, {}, utf8};
    Feed(e);
}

void Input::FeedWheel(Vec2 screen, Vec2 notches) {
    // Notches add up while the position is overwritten by the latest. The wheel bypasses Feed(),
    // so it doesn't appear in PendingEvents().
    rawWheel_ = rawWheel_ + notches;
    rawWheelPosition_ = screen;
}

void Input::FeedKey(Key key, bool down) {
    Feed({down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp, static_cast<int>(key), {}, {}});
}

void Input::BeginFrame() {
    // A recorder has to read PendingEvents() before this call.
    pending_.clear();
    touches_.clear();
    // Swapping lets both strings keep their storage; rawTyped_ then holds the previous frame's
    // text and must be cleared.
    typed_.swap(rawTyped_);
    rawTyped_.clear();
    wheel_ = rawWheel_;
    wheelPosition_ = rawWheelPosition_;
    rawWheel_ = {};
    std::vector<int>& finished = finished_;  // its storage kept from frame to frame
    finished.clear();
    for (auto& f : fingers_) {
        TouchPhase phase;
        // The order of these tests sets the priority. A finger that went down and moved since the
        // last frame reports only Began, at its latest position, because moved is reset below.
        if (f.began) {
            phase = TouchPhase::Began;
            f.began = false;
            // Pressed and released between two frames: it begins now and ends on the next frame.
        } else if (f.ended) {
            phase = TouchPhase::Ended;
            finished.push_back(f.id);
        } else if (f.moved) {
            phase = TouchPhase::Moved;
        } else if (f.down) {
            phase = TouchPhase::Stationary;
        } else {
            finished.push_back(f.id);
            continue;
        }
        f.moved = false;
        touches_.push_back({f.id, f.position, phase});
    }
    // Removal waits until the loop above is done, since erasing inside it would invalidate the
    // iteration.
    std::erase_if(fingers_, [&](const Finger& f) {
        return std::find(finished.begin(), finished.end(), f.id) != finished.end();
    });

    for (std::size_t i = 0; i < held_.size(); ++i) {
        const bool was = held_[i];
        // A key tapped between two frames has rawHeld_ false but rawPressed_ true, so it is held
        // and pressed for this frame. On the next, both are false and released_ becomes true.
        held_[i] = rawHeld_[i] || rawPressed_[i];
        pressed_[i] = rawPressed_[i];
        released_[i] = was && !held_[i];
        rawPressed_[i] = false;
    }
}

// Forgotten fingers get no Ended and forgotten keys no release edge. A finger still on the screen
// is ignored until its next FingerDown.
void Input::Clear() {
    pending_.clear();
    fingers_.clear();
    touches_.clear();
    typed_.clear();
    rawTyped_.clear();
    rawWheel_ = {};
    wheel_ = {};
    held_.fill(false);
    pressed_.fill(false);
    released_.fill(false);
    rawHeld_.fill(false);
    rawPressed_.fill(false);
}

}  // namespace eng
