/*
 * Hands a web link to xdg-open through two forks, and logs any other link without opening it.
 */
#include "app/desktop/OpenUrl.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/shared/BuildSwitch.h"
#include "platform/core/Log.h"

namespace desktop {

bool isOpenableUrl(const std::string& url) { return app::classifyLink(url) == app::LinkKind::Web; }

void openUrl(const std::string& url) {
    if (!isOpenableUrl(url)) {
        eng::Log::warning("not opening \"" + url + "\": only http and https links are opened");
        return;
    }
    eng::Log::info("opening " + url);
    pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execlp("xdg-open", "xdg-open", url.c_str(), static_cast<char*>(nullptr));
            // Reached only when execlp fails; _exit skips the exit handlers and buffered output
            // copied from the game.
            _exit(127);
        }
        // Exiting at once lets the waitpid below return promptly and orphans the grandchild, so
        // the game never has to reap it.
        _exit(0);
    }
    if (child > 0) waitpid(child, nullptr, 0);
    else eng::Log::warning("cannot open " + url + ": fork failed");
}

}  // namespace desktop
