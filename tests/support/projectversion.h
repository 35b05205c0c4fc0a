// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef PROJECTVERSION_H
#define PROJECTVERSION_H

// The project's version as the build passes it in (BONAVO_PROJECT_VERSION,
// BONAVO_PROJECT_VERSION_PATCH, from the project() line of the top
// CMakeLists.txt), and the log's first line, which states it.
namespace ProjectVersion {

const char text[] = BONAVO_PROJECT_VERSION;
// The one number the messenger reads.
const int number = BONAVO_PROJECT_VERSION_PATCH;

const char logStarted[] = "Bonavo Plugin " BONAVO_PROJECT_VERSION " - LOGGING STARTED \n";

} // namespace ProjectVersion

#endif // PROJECTVERSION_H
