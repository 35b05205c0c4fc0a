// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// Qt 5.15's offscreen platform never frees the screens (and their cursors)
// it makes when the application starts. Under LeakSanitizer they would show
// as leaks of every test that has a window system; they are held live here
// instead, and anything else left behind is still reported.

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#if defined(__SANITIZE_ADDRESS__)
#define DESK_TESTS_CHECK_LEAKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DESK_TESTS_CHECK_LEAKS 1
#endif
#endif

#ifdef DESK_TESTS_CHECK_LEAKS
#include <sanitizer/lsan_interface.h>

namespace {
void holdPlatformScreens()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (QScreen *screen : QGuiApplication::screens())
        __lsan_ignore_object(screen->handle());
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(holdPlatformScreens)
#endif
