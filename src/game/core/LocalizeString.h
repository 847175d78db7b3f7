#pragma once
// A label that shows the localized text of its key, set once when its screen starts.
// It writes into the eng::Text of its object (adding one when there is none).

#include <string>

#include "platform/scene/Component.h"

namespace sky {

class LocalizeString : public eng::Component {
public:
    LocalizeString(eng::SceneObject& owner, std::string stringKey = {}, bool upperCase = false);

    void Start() override;

    /// A key of the string table, "string_...".
    std::string key;
    /// Show the text in capitals.
    bool isUppercase = false;
};

}  // namespace sky
