// SPDX-License-Identifier: GPL-3.0-or-later
#include "DatabaseDialog.h"

#include "DialogHost.h"

#include <DatabaseLocation.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the database dialog. The starting location picks the radio button and the field it fills,
// and every change runs check(), which keeps OK usable only while the chosen field's text parses.
TfrmDatabase::TfrmDatabase(DialogHost &host, const QString &current, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("frmDatabase"));
    setWindowTitle(tr("Database"));

    m_rbFile = new QRadioButton(tr("&Local file:"), this);
    m_rbFile->setObjectName(QStringLiteral("rbFile"));
    m_rbServer = new QRadioButton(tr("&Server (PostgreSQL):"), this);
    m_rbServer->setObjectName(QStringLiteral("rbServer"));
    m_edtFile = new QLineEdit(this);
    m_edtFile->setObjectName(QStringLiteral("edtFile"));
    m_btnBrowse = new QPushButton(tr("Browse..."), this);
    m_btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    m_btnBrowse->setToolTip(tr("Choose the database file"));
    m_edtServer = new QLineEdit(this);
    m_edtServer->setObjectName(QStringLiteral("edtServer"));
    m_edtServer->setPlaceholderText(QStringLiteral("postgresql://user@host/database"));
    auto *hint = new QLabel(tr("The password of a server never goes into its URL: it comes from "
                               "PGPASSWORD or ~/.pgpass, or the program asks for it once a run "
                               "and keeps it only in memory."),
                            this);
    hint->setObjectName(QStringLiteral("lblPasswordHint"));
    hint->setWordWrap(true);
    m_lblProblem = new QLabel(this);
    m_lblProblem->setObjectName(QStringLiteral("lblProblem"));
    m_lblProblem->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_btnOK = buttons->button(QDialogButtonBox::Ok);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    grid->addWidget(m_rbFile, 0, 0);
    grid->addWidget(m_edtFile, 0, 1);
    grid->addWidget(m_btnBrowse, 0, 2);
    grid->addWidget(m_rbServer, 1, 0);
    grid->addWidget(m_edtServer, 1, 1);
    grid->setColumnMinimumWidth(1, 360);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(hint);
    layout->addWidget(m_lblProblem);
    layout->addWidget(buttons);

    // A current location that parses as a server goes into the server field. Anything else goes
    // into the file field, even text that does not parse, and check() then reports it.
    DatabaseLocation location;
    QString error;
    const bool server = ParseDatabaseLocation(current, location, error) && location.isServer();
    (server ? m_rbServer : m_rbFile)->setChecked(true);
    (server ? m_edtServer : m_edtFile)->setText(current);
    // With a server current, the file field is not left empty: choosing Local file starts from
    // this name.
    if (server)
        m_edtFile->setText(QString::fromLatin1("QV.mdb"));

    // check() depends on which button is checked, so toggling either button checks again.
    for (QRadioButton *choice : {m_rbFile, m_rbServer})
        connect(choice, &QRadioButton::toggled, this, &TfrmDatabase::check);
    for (QLineEdit *field : {m_edtFile, m_edtServer}) {
        // textEdited fires only on the user's typing, not on setText. Typing in a field checks its
        // button, so location() reads the field being edited.
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            (field == m_edtFile ? m_rbFile : m_rbServer)->setChecked(true);
            check();
        });
    }
    connect(m_btnBrowse, &QPushButton::clicked, this, &TfrmDatabase::btnBrowseClick);
    // check() runs again before accepting, and the dialog closes only when it finds no problem.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        check();
        if (m_problem.isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets the problem label and the OK button for the starting text before the dialog is shown.
    check();
}

// Takes the text of whichever field belongs to the checked button, trimmed of surrounding spaces.
QString TfrmDatabase::location() const
{
    return (m_rbServer->isChecked() ? m_edtServer : m_edtFile)->text().trimmed();
}

void TfrmDatabase::btnBrowseClick()
{
    // A non-empty file name is preselected as an absolute path; a relative one resolves against
    // the current directory.
    const QString current = m_edtFile->text().trimmed();
    QFileDialog dialog(this, tr("Choose the database file"), QString(),
                       tr("Database files (*.mdb *.db);;All files (*)"));
    dialog.setObjectName(QStringLiteral("dlgChooseDatabase"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a file that does not exist yet be named, not only an existing one.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!current.isEmpty())
        dialog.selectFile(QFileInfo(current).absoluteFilePath());
    // Running the dialog through the host keeps its result. A cancel leaves both fields as they
    // were.
    if (m_host.exec(dialog) != QDialog::Accepted)
        return;
    // value(0) yields an empty string when nothing was selected, and that case changes nothing.
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty())
        return;
    // setText emits no textEdited, so the file button is checked here and check() is called by
    // hand.
    m_edtFile->setText(QDir::toNativeSeparators(path));
    m_rbFile->setChecked(true);
    check();
}

// Two cases give a problem: the parser's own error, or Server checked with text that parses as a
// file (for example "QV.mdb"). The label shows only while there is a problem, and OK is disabled
// then.
void TfrmDatabase::check()
{
    const QString text = location();
    DatabaseLocation parsed;
    QString error;
    m_problem.clear();
    if (!ParseDatabaseLocation(text, parsed, error))
        m_problem = error;
    else if (m_rbServer->isChecked() && !parsed.isServer())
        m_problem = tr("A server is named by its URL: postgresql://USER@HOST[:PORT]/DATABASE.");
    m_lblProblem->setText(m_problem);
    m_lblProblem->setVisible(!m_problem.isEmpty());
    m_btnOK->setEnabled(m_problem.isEmpty());
}

// Asks for the password of `server`. When `refused` is true, the text starts by saying the last
// password was refused.
TfrmPassword::TfrmPassword(const QString &server, bool refused, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(tr("Database password"));
    auto *text = new QLabel(
            (refused ? tr("The server refused the password.") + QLatin1Char(' ') : QString())
                    + tr("The database %1 asks for a password. It is kept in memory for this "
                         "run only.")
                              .arg(server),
            this);
    text->setObjectName(QStringLiteral("lblServer"));
    text->setWordWrap(true);
    m_edtPassword = new QLineEdit(this);
    m_edtPassword->setObjectName(QStringLiteral("edtPassword"));
    m_edtPassword->setEchoMode(QLineEdit::Password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addWidget(m_edtPassword);
    layout->addWidget(buttons);
    setMinimumWidth(380);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Returns the password exactly as typed, spaces included, with no trimming.
QString TfrmPassword::password() const
{
    return m_edtPassword->text();
}
