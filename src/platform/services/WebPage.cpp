#include "platform/services/WebPage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/core/Log.h"

namespace platform {

#ifdef __EMSCRIPTEN__

bool WebPage::InBrowser() {
    // The page's JavaScript keeps its own spelling: the C++ formatter would break its operators.
    // clang-format off
    return EM_ASM_INT({ return typeof window !== 'undefined' && typeof document !== 'undefined' ? 1 : 0; }) == 1;
    // clang-format on
}

bool WebPage::Share(const std::string& pngPath, const std::string& text) {
    if (!InBrowser()) return false;
    // clang-format off
    const int started = EM_ASM_INT({
        if (!Module.vellix || !Module.vellix.share) return 0;
        Module.vellix.share(UTF8ToString($0), UTF8ToString($1))
            .then((how) => console.log('[info] Share: ' + how))
            .catch((e) => console.warn('[warning] Share failed: ' + e));
        return 1;
    }, pngPath.c_str(), text.c_str());
    // clang-format on
    if (!started) Log::Warning("The page has no share function");
    return started == 1;
}

#else

bool WebPage::InBrowser() { return false; }

bool WebPage::Share(const std::string&, const std::string&) { return false; }

#endif

}  // namespace platform
