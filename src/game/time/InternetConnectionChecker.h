#pragma once
// Asks whether the internet can be reached right now. One per scene that needs it, found by type.
//
// With the embedded local services (no endpoint configured) the answer is "online" unless the
// services are switched offline (eng::OnlineServices::SetOffline). With
// an endpoint (eng::OnlineServicesConfig::servicesEndpoint) each question is one fresh HTTP GET
// with a short time-out: connected means an answer came with a 2xx status. Nothing is cached.
// When the checker goes with its scene, pending probes end with it and give no answer.

#include <functional>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/services/HttpClient.h"

namespace sky {

class InternetConnectionChecker : public eng::Component {
public:
    explicit InternetConnectionChecker(eng::SceneObject& owner);
    ~InternetConnectionChecker() override;

    /// Starts a probe; `action` later runs exactly once on the main thread with the answer.
    /// Logs "Internet Available!" or "Internet Not Available".
    void CheckInternetConnection(std::function<void(bool isConnected)> action);

    void OnDestroy() override;

private:
    void CancelPending();
    std::vector<eng::HttpRequestId> pending_;
};

}  // namespace sky
