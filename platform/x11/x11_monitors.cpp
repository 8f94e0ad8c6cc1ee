// The monitors of the X11 screen, from the RandR monitor list.
#include "platform/x11/window_system_x11.h"

#include "platform/x11/detail/x11_state.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

// The part of `area` that `work` covers; `area` itself when they do not meet.
TwRect CoveredPart(const TwRect& area, const TwRect& work) {
    const TwRect part{std::max(area.left, work.left), std::max(area.top, work.top),
                      std::min(area.right, work.right), std::min(area.bottom, work.bottom)};
    return part.left <= part.right && part.top <= part.bottom ? part : area;
}

} // namespace

std::vector<TwMonitor> TwWindowSystemX11::GetMonitors() {
    // The desktop's work area spans every monitor; each monitor's work area is its share of it.
    const TwRect desktopWorkArea = GetWorkArea();
    std::vector<TwMonitor> monitors;
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    // Monitor lists came with RandR 1.5; older servers and Xinerama-only set-ups answer the
    // screen as one monitor.
    if (XRRQueryExtension(impl->display, &eventBase, &errorBase) &&
        XRRQueryVersion(impl->display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        if (XRRMonitorInfo* info = XRRGetMonitors(impl->display, impl->root, True, &count)) {
            for (int index = 0; index < count; ++index) {
                const XRRMonitorInfo& monitor = info[index];
                if (monitor.width <= 0 || monitor.height <= 0) {
                    continue;
                }
                const TwRect area{monitor.x, monitor.y, monitor.x + monitor.width - 1,
                                  monitor.y + monitor.height - 1};
                monitors.push_back(
                    TwMonitor{area, CoveredPart(area, desktopWorkArea), monitor.primary != 0});
            }
            XRRFreeMonitors(info);
        }
    }
    if (monitors.empty()) {
        return TwWindowSystem::GetMonitors();
    }
    if (std::none_of(monitors.begin(), monitors.end(),
                     [](const TwMonitor& monitor) { return monitor.primary; })) {
        monitors.front().primary = true;
    }
    std::stable_partition(monitors.begin(), monitors.end(),
                          [](const TwMonitor& monitor) { return monitor.primary; });
    return monitors;
}
