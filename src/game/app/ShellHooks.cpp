/*
 * One function-local static holds the hooks, and Reset assigns over it, so references from
 * Instance() stay valid.
 */
#include "game/app/ShellHooks.h"

namespace sky {

namespace {
ShellHooks& Storage() {
    static ShellHooks hooks;
    return hooks;
}
}  // namespace

ShellHooks& ShellHooks::Instance() {
    return Storage();
}

void ShellHooks::Reset() {
    Storage() = ShellHooks{};
}

}  // namespace sky
