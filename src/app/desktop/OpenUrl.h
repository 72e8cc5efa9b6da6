// Opening links in the user's browser, without a shell: xdg-open gets the URL as its one
// argument, in a detached grandchild so the game neither waits for it nor leaves a zombie.
#pragma once

#include <string>

namespace desktop {

// Only web links (app::classifyLink: http:// and https://, without control characters) are
// opened; the program's own links go to its build switch before they get here.
bool isOpenableUrl(const std::string& url);
// Logs and does nothing for a link that may not be opened.
void openUrl(const std::string& url);

}  // namespace desktop
