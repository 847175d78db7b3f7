#include "platform/services/OnlineServices.h"

namespace eng {

OnlineServices::OnlineServices() = default;
OnlineServices::~OnlineServices() = default;

}  // namespace eng
