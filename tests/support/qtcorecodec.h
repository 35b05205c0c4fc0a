// SPDX-FileCopyrightText: 2026 The Bonavo developers
// SPDX-License-Identifier: MIT

#ifndef QTCORECODEC_H
#define QTCORECODEC_H

#include <QtCore/QByteArray>
#include <QtCore/QTextCodec>

#include <dlfcn.h>

// A test program that defines QTextCodec::codecForName() of its own (and
// exports it, so that the plugin library calls it in place of QtCore's)
// reaches QtCore's through this.
inline QTextCodec *qtCoreCodecForName(const QByteArray &name)
{
    typedef QTextCodec *(*CodecForName)(const QByteArray &);
    static const CodecForName function = reinterpret_cast<CodecForName>(
        dlsym(RTLD_NEXT, "_ZN10QTextCodec12codecForNameERK10QByteArray"));
    return function ? function(name) : 0;
}

#endif // QTCORECODEC_H
