// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#include "pluginlibrary_p.h"

#include <QtCore/QFile>
#include <QtCore/QSysInfo>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace StandIn {
namespace Internal {

namespace {
bool readAt(int fd, void *buffer, size_t size, off_t offset)
{
    return ::pread(fd, buffer, size, offset) == ssize_t(size);
}

// The end of the last byte that a program header of an ELF file of this
// class asks the loader to map, or 0 when the headers cannot be read.
template <typename Header, typename ProgramHeader> quint64 segmentsEnd(int fd)
{
    Header header;
    if (!readAt(fd, &header, sizeof header, 0) || header.e_phentsize != sizeof(ProgramHeader))
        return 0;
    quint64 end = quint64(header.e_phoff) + quint64(header.e_phnum) * sizeof(ProgramHeader);
    for (int i = 0; i < header.e_phnum; ++i) {
        ProgramHeader program;
        if (!readAt(fd, &program, sizeof program, off_t(header.e_phoff + i * sizeof(ProgramHeader))))
            return end;
        if (program.p_filesz > 0)
            end = qMax(end, quint64(program.p_offset) + quint64(program.p_filesz));
    }
    return end;
}

// Why a library file cannot be handed to the loader, or empty. The loader
// maps a library's segments from the file as its program headers give them;
// a file cut short after its headers (a copy or a download that stopped)
// would be mapped past its end, and the first touch of such a page kills
// the process with SIGBUS. Only ELF files of this machine's byte order are
// checked; anything else is left to the loader to refuse.
QString truncation(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QString problem;
    struct stat status;
    unsigned char ident[EI_NIDENT];
    const unsigned char nativeOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? ELFDATA2LSB : ELFDATA2MSB;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && readAt(fd, ident, sizeof ident, 0)
        && std::memcmp(ident, ELFMAG, SELFMAG) == 0 && ident[EI_DATA] == nativeOrder) {
        const quint64 end = ident[EI_CLASS] == ELFCLASS64   ? segmentsEnd<Elf64_Ehdr, Elf64_Phdr>(fd)
                            : ident[EI_CLASS] == ELFCLASS32 ? segmentsEnd<Elf32_Ehdr, Elf32_Phdr>(fd)
                                                            : 0;
        if (end > quint64(status.st_size)) {
            problem
                = QString::fromLatin1(
                      "%1: the file is cut short: its program headers and segments run to byte %2, past its end at %3")
                      .arg(path)
                      .arg(end)
                      .arg(qint64(status.st_size));
        }
    }
    ::close(fd);
    return problem;
}

QString loaderError()
{
    const char *text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QString::fromLatin1("unknown loader error");
}
} // namespace

void *openLibrary(const QString &path, QString *error)
{
    *error = truncation(path);
    if (!error->isEmpty())
        return nullptr;
    dlerror();
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        *error = loaderError();
    return handle;
}

void *findSymbol(void *handle, const QString &, const char *name, QString *error)
{
    dlerror();
    void *symbol = dlsym(handle, name);
    if (!symbol)
        *error = loaderError();
    return symbol;
}

void closeLibrary(void *handle)
{
    dlclose(handle);
}

bool isLibraryResident(const QString &path)
{
    void *handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

} // namespace Internal
} // namespace StandIn
