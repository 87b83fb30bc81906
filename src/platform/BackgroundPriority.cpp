#include "platform/BackgroundPriority.h"

#include <QThread>

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

bool runInBackground() {
#ifdef __linux__
    // Linux keeps a nice value per thread, and a thread starts with its creator's.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, thread, BackgroundNice) == 0;
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
    return true;
#endif
}
