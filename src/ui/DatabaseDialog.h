// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

// Where the settings store keeps the database location the window uses (a path or a URL).
inline constexpr char kDatabaseLocationKey[] = "Database/Location";

class DialogHost;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// File > Database...: where the window keeps its groups, the local file or a lab's server.
// The operator picks one of the two and gives the file's path or the server's URL
// (postgresql://USER@HOST[:PORT]/DBNAME), the file typed or picked with Browse...; OK is taken
// only for a location that reads well,
// and a password in the URL is refused with where it goes instead. The dialog only chooses:
// the window puts the new store in place and remembers the location.
class TfrmDatabase : public QDialog
{
    Q_OBJECT

public:
    // current: the location in use now (a path or a URL); host runs the file dialog of
    // Browse....
    TfrmDatabase(DialogHost &host, const QString &current, QWidget *parent = nullptr);

    // The location chosen, as the operator wrote it.
    QString location() const;
    // Why the location given cannot be used; empty when it can.
    QString problem() const { return m_problem; }

private:
    void check();
    // Picks the file in a file dialog, starting at the file named now; a name not there yet
    // makes a new database when it is first used.
    void btnBrowseClick();

    DialogHost &m_host;
    QRadioButton *m_rbFile;
    QRadioButton *m_rbServer;
    QLineEdit *m_edtFile;
    QLineEdit *m_edtServer;
    QPushButton *m_btnBrowse;
    QLabel *m_lblProblem;
    QPushButton *m_btnOK;
    QString m_problem;
};

// Asks for the password of a server's role, once a run: the answer stays with the store in
// memory and is never stored, printed or logged.
class TfrmPassword : public QDialog
{
    Q_OBJECT

public:
    // server: the location as the operator knows it; refused: a password given before was
    // refused.
    TfrmPassword(const QString &server, bool refused, QWidget *parent = nullptr);

    QString password() const;

private:
    QLineEdit *m_edtPassword;
};
