#include "game/time/InternetConnectionChecker.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/services/OnlineServices.h"

namespace sky {
namespace {
void Report(bool connected, const std::function<void(bool)>& action) {
    spdlog::info(connected ? "Internet Available!" : "Internet Not Available");
    if (action) action(connected);
}
}  // namespace

InternetConnectionChecker::InternetConnectionChecker(eng::SceneObject& owner) : eng::Component(owner) {}

InternetConnectionChecker::~InternetConnectionChecker() {
    CancelPending();
}

void InternetConnectionChecker::OnDestroy() {
    CancelPending();
}

void InternetConnectionChecker::CancelPending() {
    if (pending_.empty() || !eng::Engine::Exists()) return;
    auto& http = eng::Engine::Instance().Services().Http();
    for (auto id : pending_) http.Cancel(id);
    pending_.clear();
}

void InternetConnectionChecker::CheckInternetConnection(std::function<void(bool)> action) {
    auto& services = eng::Engine::Instance().Services();
    const auto& config = services.Config();
    if (config.servicesEndpoint.empty()) {
        // Real time: a probe must answer even while an interstitial holds game time still.
        const bool online = !services.IsOffline();
        eng::Sched().AfterReal(this, 0.0f, [online, action = std::move(action)] { Report(online, action); });
        return;
    }
    eng::HttpRequest request;
    request.url = config.servicesEndpoint;
    request.timeoutMs = config.probeTimeoutMs;
    // The id is only known after Send returns; the answer comes on a later frame, so it is in
    // pending_ by then.
    auto id = std::make_shared<eng::HttpRequestId>(0);
    *id = services.Http().Send(
        std::move(request), [this, id, action = std::move(action)](const eng::HttpResponse& r) {
            std::erase(pending_, *id);
            if (!r.Ok())
                spdlog::debug("Connectivity probe: {}",
                              r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error);
            Report(r.Ok(), action);
        });
    pending_.push_back(*id);
}

}  // namespace sky
