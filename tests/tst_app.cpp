// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own command line, run as the operator starts it: what it prints and how it
// ends for --version, --help and a faulty option, and a start on the offscreen platform up to
// the main window's first painted frame.

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void refusesALinkLogThatWouldReplaceAFileOfTheRun_data();
    void refusesALinkLogThatWouldReplaceAFileOfTheRun();
};

// Each row gives the program's arguments, the exit code it must end with and a text that must
// appear on standard output or standard error. A faulty option ends with 1, and every other row
// ends with 0.
void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("expected");

    QTest::newRow("version") << QStringList {"--version"} << 0
                             << QStringLiteral("Quorval for K4417 " QUORVAL_VERSION);
    QTest::newRow("help") << QStringList {"--help"} << 0 << QStringLiteral("--demo");
    QTest::newRow("help with Qt's options")
            << QStringList {"--help-all"} << 0 << QStringLiteral("--curves <file>");
    QTest::newRow("unknown option")
            << QStringList {"--bogus"} << 1 << QStringLiteral("Unknown option 'bogus'.");
    QTest::newRow("missing value")
            << QStringList {"--port"} << 1 << QStringLiteral("Missing value after '--port'.");
    QTest::newRow("first frame") << QStringList {"--quit-after-first-paint"} << 0
                                 << QStringLiteral("first frame painted");
    QTest::newRow("first frame with a port")
            << QStringList {"--port", "/dev/null", "--quit-after-first-paint"} << 0
            << QStringLiteral("first frame painted");
}

// Runs the built program as a child process, with a new temporary folder as its home, and checks
// how it ended and what it printed.
void TestApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the window rows run without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The per-user curve file and database stay out of the real home.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    // Relative paths the program resolves then land in the temporary folder too.
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(QUORVAL_PATH), arguments);
    // If the child hangs, this fails the row after 30 seconds instead of blocking the run.
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    // The exit status is checked before the code, so a crash shows up as a crash and not as a
    // wrong exit code.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // Where the text appears is not fixed, so both streams are searched together. On failure, both
    // are shown.
    QVERIFY2((out + err).contains(expected), qPrintable(out + err));
}

void TestApp::refusesALinkLogThatWouldReplaceAFileOfTheRun_data()
{
    // In the run's folder: QV.mdb (the default database), lab.mdb and its link lab.log, a
    // curve file my-curves.csv, and old.mdb, a database the run does not use. `named`: the
    // paths the refusal names, in order.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("named");
    // For QV.mdb, the log path and the database it would replace are the same file, so the name
    // must appear twice. The link row names the log first, then lab.mdb, the file it points to.
    QTest::newRow("the default database")
            << QStringList {"--log-link", "QV.mdb"} << QStringList {"QV.mdb", "QV.mdb"};
    QTest::newRow("a link to the database of --db")
            << QStringList {"--db", "lab.mdb", "--log-link", "lab.log"}
            << QStringList {"lab.log", "lab.mdb"};
    QTest::newRow("the curve file")
            << QStringList {"--curves", "my-curves.csv", "--log-link", "my-curves.csv"}
            << QStringList {"my-curves.csv", "my-curves.csv"};
    // The refusal holds even for a database this run never opens, and names it once.
    QTest::newRow("another database")
            << QStringList {"--log-link", "old.mdb"} << QStringList {"old.mdb"};
}

// Seeds the folder with files of distinct contents, then expects exit code 2. It also checks that
// the refusal names each path in the order given and that no file was changed or added.
void TestApp::refusesALinkLogThatWouldReplaceAFileOfTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, named);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    // The explicit length of 16 keeps the trailing NUL of SQLite's file header, which the plain
    // C-string constructor would stop before.
    const QByteArray database = QByteArray("SQLite format 3\0", 16) + "and its pages";
    const QMap<QString, QByteArray> files {{"QV.mdb", database},
                                           {"lab.mdb", database + " of the lab"},
                                           {"old.mdb", database + " of last year"},
                                           {"my-curves.csv", "# no curves of the lab's own\n"}};
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(home.filePath(it.key()));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    // A write to lab.log would go through the symbolic link into lab.mdb.
    QVERIFY(QFile::link(home.filePath("lab.mdb"), home.filePath("lab.log")));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(QUORVAL_PATH),
                  arguments + QStringList {"--quit-after-first-paint"});
    QVERIFY(program.waitForFinished(30000));
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    // The refusal's own line, whatever Qt says before it.
    const qsizetype line = err.indexOf(QStringLiteral("--log-link: "));
    QVERIFY2(line >= 0, qPrintable(err));
    // Keeps only the text from the refusal's "--log-link: " to the end of that line.
    const QString told = err.mid(line).section('\n', 0, 0);
    // Each name is searched for after the end of the previous match. With QV.mdb named twice, the
    // second search starts six characters past the first hit, so the name must occur twice.
    qsizetype at = 0;
    for (const QString &name : named) {
        at = told.indexOf(name, at);
        QVERIFY2(at >= 0, qPrintable(err));
        at += name.size();
    }
    // Every file as it was, nothing beside.
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile file(home.filePath(it.key()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), it.value());
    }
    // The patterns and QDir::Hidden also catch any side file with these extensions, such as a
    // hidden or suffixed copy. Sorting by name keeps the expected list in a fixed order.
    QCOMPARE(QDir(home.path())
                     .entryList({"*.mdb*", "*.log*", "*.csv*"}, QDir::Files | QDir::Hidden,
                                QDir::Name),
             QStringList({"QV.mdb", "lab.log", "lab.mdb", "my-curves.csv", "old.mdb"}));
}

// The test itself needs no GUI; only the child process opens a window.
QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
