// The usage bullets of the help page that F1 shows for a control, as UTF-8.
#pragma once

#include "layout/dialogs/help_window.h"
#include "testing/string_text.h"

#include <string>
#include <vector>

// The texts between "<li>" and "</li>" of the control's help page, in order.
inline std::vector<std::string> HelpPageBullets(TwControl& control) {
    const std::string page =
        Utf8(TwHelpWindow::BuildPage(TwHelpWindow::RequestMode, control, nullptr));
    std::vector<std::string> bullets;
    const std::string open = "<li>";
    const std::string close = "</li>";
    for (std::size_t start = page.find(open); start != std::string::npos;
         start = page.find(open, start)) {
        start += open.size();
        const std::size_t end = page.find(close, start);
        if (end == std::string::npos) {
            break;
        }
        bullets.push_back(page.substr(start, end - start));
    }
    return bullets;
}
