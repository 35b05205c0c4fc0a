// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

// Compiled with the plugin's own options by the test plugin-date-time, which
// passes only when the compiler refuses it: a date in the plugin's code
// would make every build of one commit another DLL.
const char *builtOn()
{
    return __DATE__;
}
