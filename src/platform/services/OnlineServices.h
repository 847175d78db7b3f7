#pragma once
// The online services the game talks to, each behind an interface of this folder. The engine
// holds one set (Engine::Services()); the default members are the embedded local implementations,
// and a run may replace any of them before the game starts.

#include <memory>

namespace eng {

struct OnlineServices {
    OnlineServices();
    ~OnlineServices();
};

}  // namespace eng
