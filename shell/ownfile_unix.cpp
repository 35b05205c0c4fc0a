#include "ownfile.h"
#include "ownfile_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Bonavo {
namespace Internal {

bool openAtName(const char *name, NativeFile *file)
{
    // Without O_NONBLOCK a named pipe nobody reads would hold the opening.
    *file = ::open(name, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    return *file >= 0;
}

bool isFileOfItsOwn(NativeFile file, const char *)
{
    struct stat status;
    return fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink <= 1;
}

bool emptyFile(NativeFile file)
{
    const int flags = fcntl(file, F_GETFL);
    return flags >= 0 && fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == 0 && ftruncate(file, 0) == 0;
}

void closeNativeFile(NativeFile file)
{
    ::close(file);
}

int toDescriptor(NativeFile file)
{
    return file;
}

void closeOwnFile(int fd)
{
    ::close(fd);
}

} // namespace Internal
} // namespace Bonavo
