// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkbookSystem.h"

#include <QFile>

#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

namespace WorkbookSystem {

PointNumbers::PointNumbers()
{
    // Only the numbers change, and only on this thread: the rest of the locale stays the
    // user's.
    const locale_t current = ::uselocale(locale_t(0));
    // The current locale may be the global one, which newlocale cannot take as its base, so a copy
    // of it is made and passed instead.
    const locale_t copy = ::duplocale(current);
    if (copy == locale_t(0))
        return;
    // On success newlocale takes over the copy; on failure the copy is still this object's to
    // free.
    const locale_t own = ::newlocale(LC_NUMERIC_MASK, "C", copy);
    if (own == locale_t(0)) {
        ::freelocale(copy);
        return;
    }
    m_own = own;
    m_previous = ::uselocale(own);
}

PointNumbers::~PointNumbers()
{
    // When construction failed, nothing was switched and nothing needs restoring.
    if (!m_own)
        return;
    ::uselocale(static_cast<locale_t>(m_previous));
    ::freelocale(static_cast<locale_t>(m_own));
}

QuietLibrary::QuietLibrary()
{
    // Flushes first, so output already buffered reaches the real standard error rather than
    // /dev/null.
    std::fflush(stderr);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0)
        return;
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // When the redirect fails, m_saved goes back to -1, so the destructor leaves standard error
    // alone.
    if (m_saved >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
    ::close(nowhere);
}

QuietLibrary::~QuietLibrary()
{
    if (m_saved < 0)
        return;
    // Flushes what was buffered while quiet into /dev/null before the real stream comes back.
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
}

QByteArray LibraryPath(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace WorkbookSystem
