// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleLinkView.h"

#include <NoticeText.h>
#include <Text.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

// Columns the progress line is padded to and wiped with; a longer line is padded no further and
// not cut.
constexpr int kProgressWidth = 48;

QString fromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// A notice's words in the language of the run (the window's translations of them).
QString translatedNotice(std::string_view text)
{
    const std::string source(text);
    // translate() takes a NUL-terminated string, hence the copy out of the view.
    return QCoreApplication::translate("LinkNotice", source.c_str());
}

} // namespace

QString NoticeLine(Notice notice, std::string_view arg1, std::string_view arg2)
{
    const NoticeWording shown = NoticeText(notice);
    const std::string message = SubstituteArgs(translatedNotice(shown.Text).toStdString(),
                                               {std::string(arg1), std::string(arg2)});
    // The wording's CRLF breaks split it into lines and blank lines drop out: "Cable
    // loose\r\nCheck it" becomes "Cable loose. Check it".
    const QStringList lines = fromView(message).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QString text;
    for (const QString &line : lines) {
        if (!text.isEmpty()) {
            // A line already closed by '.', '!', '?' or the ideographic full stop U+3002 gets no
            // added period.
            if (!text.endsWith('.') && !text.endsWith('!') && !text.endsWith('?')
                && !text.endsWith(QChar(0x3002)))
                text += '.';
            text += ' ';
        }
        text += line.trimmed();
    }
    return QStringLiteral("%1: %2").arg(translatedNotice(shown.Caption), text);
}

QString MinutesSeconds(qint64 seconds)
{
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

ConsoleLinkView::ConsoleLinkView(CliIo &io)
    : m_io(io)
{ }

bool ConsoleLinkView::noticeShown(Notice notice) const
{
    return std::find(m_notices.begin(), m_notices.end(), notice) != m_notices.end();
}

void ConsoleLinkView::showNotice(Notice notice, std::string_view arg1, std::string_view arg2)
{
    // Each notice is recorded, repeats too, and the progress line is wiped first so the notice
    // starts at the line's start.
    m_notices.push_back(notice);
    endProgress();
    PrintError(m_io, NoticeLine(notice, arg1, arg2));
}

void ConsoleLinkView::endProgress()
{
    if (!m_progressShown)
        return;
    m_progressShown = false;
    m_io.err->write(('\r' + QString(kProgressWidth, ' ') + '\r').toUtf8());
}

void ConsoleLinkView::showDownloadProgress(int done, int total)
{
    // A new total, including the first call when none is stored, restarts the clock and records
    // how many were done, so the estimate counts only records received since then.
    if (m_downloadTotal != total) {
        m_downloadTotal = total;
        m_downloadClock.start();
        m_clockStart = done;
    }
    // The timing state above is kept even when nothing is drawn.
    if (!m_io.errIsTerminal)
        return;
    QString line = CliText::tr("  Record %1 of %2").arg(done).arg(total);
    const int timed = done - m_clockStart;
    if (timed > 0) {
        // Milliseconds per timed record times records left, in seconds: 10000 ms for 20 records
        // with 80 left gives 10000*80/20/1000 = 40, shown as "0:40".
        const qint64 left = m_downloadClock.elapsed() * (total - done) / timed / 1000;
        line = CliText::tr("  Record %1 of %2, about %3 left")
                       .arg(done)
                       .arg(total)
                       .arg(MinutesSeconds(left));
    }
    // Blanks wipe what a longer line left; the cursor returns to the line's start.
    m_io.err->write(('\r' + line.leftJustified(kProgressWidth) + '\r').toUtf8());
    m_progressShown = true;
}
