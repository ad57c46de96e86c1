// The message-filter hook chain. Each SetWindowsHook puts a hook in front and hands back
// the one before it, which the hook keeps and passes to DefHookProc to call on. A hook
// that was removed is skipped over, so a kept pointer never reaches a removed hook.
#include <windows.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/include/module_state.h"

namespace {

struct HookState {
    std::vector<HOOKPROC> chain;                 // the newest first
    std::map<HOOKPROC, HOOKPROC> removedNext;    // a removed hook and what came after it
};

platform::ModuleState<HookState> State(platform::StateLayer::User);
auto& Chain = State->chain;
auto& RemovedNext = State->removedNext;

bool Installed(HOOKPROC proc)
{
    return std::find(Chain.begin(), Chain.end(), proc) != Chain.end();
}

}  // namespace

HOOKPROC SetWindowsHook(int idHook, HOOKPROC lpfn)
{
    if (idHook != WH_MSGFILTER || !lpfn || Installed(lpfn)) return nullptr;
    const HOOKPROC previous = Chain.empty() ? nullptr : Chain.front();
    Chain.insert(Chain.begin(), lpfn);
    RemovedNext.erase(lpfn);
    return previous;
}

BOOL UnhookWindowsHook(int idHook, HOOKPROC lpfn)
{
    if (idHook != WH_MSGFILTER) return FALSE;
    auto it = std::find(Chain.begin(), Chain.end(), lpfn);
    if (it == Chain.end()) return FALSE;
    RemovedNext[lpfn] = it + 1 == Chain.end() ? nullptr : *(it + 1);
    Chain.erase(it);
    return TRUE;
}

LRESULT DefHookProc(int code, WPARAM wParam, LPARAM lParam, HOOKPROC* lplpfnNextHook)
{
    if (!lplpfnNextHook) return 0;
    HOOKPROC next = *lplpfnNextHook;
    for (size_t guard = 0; next && !Installed(next) && guard <= RemovedNext.size(); ++guard) {
        auto it = RemovedNext.find(next);
        next = it == RemovedNext.end() ? nullptr : it->second;
    }
    if (next && !Installed(next)) next = nullptr;
    *lplpfnNextHook = next;
    return next ? next(code, wParam, lParam) : 0;
}

BOOL CallMsgFilter(MSG* lpMsg, int nCode)
{
    if (!lpMsg || Chain.empty()) return FALSE;
    return Chain.front()(nCode, 0, reinterpret_cast<LPARAM>(lpMsg)) ? TRUE : FALSE;
}
