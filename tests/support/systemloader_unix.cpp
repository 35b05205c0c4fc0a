// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "systemloader.h"

#include <QtCore/QFile>

#include <dlfcn.h>
#include <elf.h>

namespace {
// The names a shared library offers to others: the defined, not local
// symbols of its dynamic symbol table, as a loader sees them.
template <typename Header, typename Section, typename Symbol> QStringList dynamicSymbols(const QByteArray &image)
{
    QStringList names;
    const char *base = image.constData();
    const Header *header = reinterpret_cast<const Header *>(base);
    // Both ELF classes use the same field names, so one template serves them. Everything is found
    // by offsets from the start of the file, which is why the whole image must be in memory.
    const Section *sections = reinterpret_cast<const Section *>(base + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_DYNSYM)
            continue;
        // sh_link of a symbol table is the index of the section with its strings; st_name is an
        // offset into that section.
        const char *strings = base + sections[sections[i].sh_link].sh_offset;
        const Symbol *symbols = reinterpret_cast<const Symbol *>(base + sections[i].sh_offset);
        const size_t count = sections[i].sh_size / sizeof(Symbol);
        // Entry 0 of an ELF symbol table is reserved and names nothing.
        for (size_t n = 1; n < count; ++n) {
            // Undefined symbols are those the library wants from others. The binding is the upper
            // four bits of st_info in both classes, so the 64-bit macro also fits 32-bit symbols:
            // 0x12 gives 1 (global), 0x22 gives 2 (weak), and both are kept.
            if (symbols[n].st_shndx != SHN_UNDEF && ELF64_ST_BIND(symbols[n].st_info) != STB_LOCAL)
                names << QString::fromLatin1(strings + symbols[n].st_name);
        }
    }
    names.sort();
    return names;
}
} // namespace

void *SystemLoader::open(const char *path)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at its first use; RTLD_LOCAL keeps
    // the library's names from serving libraries loaded later.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void *SystemLoader::symbol(void *handle, const char *name)
{
    return dlsym(handle, name);
}

void SystemLoader::close(void *handle)
{
    dlclose(handle);
}

QByteArray SystemLoader::lastError()
{
    // dlerror() also clears the error, so a second call in a row returns an empty array.
    return dlerror();
}

QStringList SystemLoader::exportedNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList() << file.errorString();
    const QByteArray image = file.readAll();
    // The file is read, not loaded, so none of its code runs. The size check makes sure the class
    // byte read below exists.
    if (image.size() < EI_NIDENT || !image.startsWith(ELFMAG))
        return QStringList() << "not an ELF file";
    if (image[EI_CLASS] == ELFCLASS64)
        return dynamicSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym>(image);
    return dynamicSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym>(image);
}

QString SystemLoader::missingLibraryPath()
{
    return "/nonexistent/libbonavo.so";
}

QString SystemLoader::missingLibraryText()
{
    return "cannot open shared object file: No such file or directory";
}

QString SystemLoader::missingSymbolText(const QString &name)
{
    return "undefined symbol: " + name;
}
