#include "background_thread.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace qv::platform {

void MakeThreadBackground() {
    thread_local bool done = false;
    if (done) return;
    done = true;
    // On Linux the nice value belongs to each thread, named by its thread id.
    const id_t self = id_t(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0) setpriority(PRIO_PROCESS, self, now + 10);
}

}  // namespace qv::platform
