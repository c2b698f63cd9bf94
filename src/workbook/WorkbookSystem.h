// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// What differs between systems in how the workbook's library is run: one file per system
// (WorkbookSystem_posix.cpp, WorkbookSystem_windows.cpp), chosen by CMake.
namespace WorkbookSystem {

// While it lives, numbers that the C library prints on this thread have a point as their
// decimal separator: the library prints them with printf, which follows LC_NUMERIC, and Qt sets
// that from the user's locale (a German one would write 612,5 into the file).
class PointNumbers
{
public:
    PointNumbers();
    ~PointNumbers();
    PointNumbers(const PointNumbers &) = delete;
    PointNumbers &operator=(const PointNumbers &) = delete;

private:
    void *m_previous = nullptr;
    void *m_own = nullptr;
};

// While it lives, what the library prints on standard error about a failure (its own lines,
// with its source files) goes nowhere: the failure is told once, in the program's words.
class QuietLibrary
{
public:
    QuietLibrary();
    ~QuietLibrary();
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    int m_saved = -1;
};

// A path as the library opens it.
QByteArray LibraryPath(const QString &path);

} // namespace WorkbookSystem
