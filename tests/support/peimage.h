// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef PEIMAGE_H
#define PEIMAGE_H

// The tables of a DLL as the Windows loader mapped it: what it exports and
// which DLLs it imports from. Windows only.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <windows.h>

namespace PeImage {

template <typename T> const T *at(HMODULE module, DWORD offset)
{
    return reinterpret_cast<const T *>(reinterpret_cast<const char *>(module) + offset);
}

inline const IMAGE_DATA_DIRECTORY &directory(HMODULE module, int entry)
{
    const IMAGE_DOS_HEADER *dos = at<IMAGE_DOS_HEADER>(module, 0);
    return at<IMAGE_NT_HEADERS>(module, DWORD(dos->e_lfanew))->OptionalHeader.DataDirectory[entry];
}

// Every exported name, sorted; an entry reached by its number alone shows
// as "#number".
inline QStringList exportedNames(HMODULE module)
{
    QStringList names;
    const IMAGE_DATA_DIRECTORY &exports = directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
    if (exports.VirtualAddress) {
        const IMAGE_EXPORT_DIRECTORY *table = at<IMAGE_EXPORT_DIRECTORY>(module, exports.VirtualAddress);
        const DWORD *nameOffsets = at<DWORD>(module, table->AddressOfNames);
        for (DWORD i = 0; i < table->NumberOfNames; ++i)
            names << QString::fromLatin1(at<char>(module, nameOffsets[i]));
        for (DWORD i = table->NumberOfNames; i < table->NumberOfFunctions; ++i)
            names << QString::fromLatin1("#%1").arg(table->Base + i);
    }
    names.sort();
    return names;
}

// The DLLs named by the import table, as written there; delay-loaded ones
// too, which the loader only meets later.
inline QStringList importedLibraries(HMODULE module)
{
    QStringList names;
    const IMAGE_DATA_DIRECTORY &imports = directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (imports.VirtualAddress) {
        for (const IMAGE_IMPORT_DESCRIPTOR *dll = at<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress);
             dll->Name; ++dll)
            names << QString::fromLatin1(at<char>(module, dll->Name));
    }
    const IMAGE_DATA_DIRECTORY &delayed = directory(module, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT);
    if (delayed.VirtualAddress) {
        for (const IMAGE_DELAYLOAD_DESCRIPTOR *dll = at<IMAGE_DELAYLOAD_DESCRIPTOR>(module, delayed.VirtualAddress);
             dll->DllNameRVA; ++dll)
            names << QString::fromLatin1(at<char>(module, dll->DllNameRVA));
    }
    return names;
}

} // namespace PeImage

#endif // PEIMAGE_H
