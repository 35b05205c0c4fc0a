// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// One input, one world: a fresh stand-in host and a fresh life of the plugin
// library (its static objects built anew), then the story the bytes tell.
//
// The library is reloaded at the start of each input rather than unloaded at
// its end: libFuzzer reads the plugin's coverage counters after every input,
// so they must still be mapped then. Loaded again straight after unloading,
// the library comes back at the same address and libFuzzer goes on counting
// in the same place; should it ever land elsewhere the run stops, since
// libFuzzer would then read counters that are gone.

#include <script.h>
#include <promisechecker.h>

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

// Each life of the library registers its static objects' destructors with
// __cxa_atexit, and dlclose() runs and frees them. AddressSanitizer's
// version of the call adds an exit handler of its own beside each one, for
// no library, which nothing frees before exit: the process's list of exit
// handlers grew with every input, and every unload walked all of it. The
// fuzzer takes the C library's own (AddressSanitizer's handler serves its
// check of initialization order, which is off).
extern "C" int __cxa_atexit(void (*function)(void *), void *argument, void *library)
{
    typedef int (*Register)(void (*)(void *), void *, void *);
    static const Register next = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__cxa_atexit"));
    return next(function, argument, library);
}

namespace {
QTemporaryDir *logDirectory = nullptr;
Reliability::PromiseChecker *world = nullptr;

// libFuzzer ends the process with exit(), past every destructor of ours, so
// the folder the plugin logs to (and, with -jobs, the one the jobs' logs go
// to) is taken away by an exit handler; otherwise every run would leave one
// behind in the system's temporary folder.
void removeLogDirectory()
{
    delete logDirectory;
    logDirectory = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static int qtArgc = 1;
    static char *qtArgv[] = {(*argv)[0], nullptr};
    (void)argc;
    new QCoreApplication(qtArgc, qtArgv);
    logDirectory = new QTemporaryDir;
    std::atexit(removeLogDirectory);
    QDir::setCurrent(logDirectory->path());
    world = new Reliability::PromiseChecker(QStringLiteral(BONAVO_PLUGIN_PATH), logDirectory->path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const QString failure = Reliability::runScript(*world, bytes);
    // The host's objects go with each input, so that none is left for the
    // leak check at exit; the library stays loaded (see above).
    StandIn::resetHost();
    if (world->libraryPlaces() > 1) {
        std::fprintf(stderr, "fuzz_world: the plugin library was loaded at a new address\n");
        std::abort();
    }
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "fuzz_world: broken promise: %s\n", failure.toUtf8().constData());
        std::abort();
    }
    return 0;
}
