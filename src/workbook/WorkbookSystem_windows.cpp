// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkbookSystem.h"

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <locale.h>
#include <string>

namespace WorkbookSystem {

PointNumbers::PointNumbers()
{
    // The C runtime's locale is made this thread's own, and only its numbers change.
    const int previous = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
    const char *numeric = std::setlocale(LC_NUMERIC, nullptr);
    auto *saved = new std::string(numeric ? numeric : "C");
    std::setlocale(LC_NUMERIC, "C");
    m_own = saved;
    m_previous = reinterpret_cast<void *>(static_cast<intptr_t>(previous));
}

PointNumbers::~PointNumbers()
{
    auto *saved = static_cast<std::string *>(m_own);
    std::setlocale(LC_NUMERIC, saved->c_str());
    delete saved;
    ::_configthreadlocale(static_cast<int>(reinterpret_cast<intptr_t>(m_previous)));
}

QuietLibrary::QuietLibrary()
{
    std::fflush(stderr);
    const int nowhere = ::_open("NUL", _O_WRONLY);
    if (nowhere < 0)
        return;
    m_saved = ::_dup(_fileno(stderr));
    if (m_saved >= 0 && ::_dup2(nowhere, _fileno(stderr)) < 0) {
        ::_close(m_saved);
        m_saved = -1;
    }
    ::_close(nowhere);
}

QuietLibrary::~QuietLibrary()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::_dup2(m_saved, _fileno(stderr));
    ::_close(m_saved);
}

QByteArray LibraryPath(const QString &path)
{
    // The library takes UTF-8 names on Windows and opens them as wide ones.
    return path.toUtf8();
}

} // namespace WorkbookSystem
