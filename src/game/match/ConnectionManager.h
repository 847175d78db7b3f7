#pragma once
// The match's watch over the network connection.
//
// This is the current minimal version: matches are played against the bot without any in-match
// connection monitoring, so there is no periodic check to run and the error count is always 0.
// The match still switches it off when it ends, so a version that does watch slots in unchanged.

#include "platform/scene/Component.h"

namespace sky {

class ConnectionManager : public eng::Component {
public:
    explicit ConnectionManager(eng::SceneObject& owner) : eng::Component(owner) {}

    /// Starts or stops the periodic connection check.
    void IsEnable(bool value) { isEnable_ = value; }
    bool IsEnabled() const { return isEnable_; }
    /// Connection errors shown to the player during this match (reported with the match end).
    int GetConnectionErrorCount() const { return 0; }

private:
    bool isEnable_ = true;
};

}  // namespace sky
