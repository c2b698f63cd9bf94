// The program's own command line, run as the operator starts it: what it prints and how it
// ends for --version, --help and a faulty option, and a start on the offscreen platform up to
// the main window's first painted frame.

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
};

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

void TestApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, expected);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The per-user curve file and database stay out of the real home.
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(QUORVAL_PATH), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY2((out + err).contains(expected), qPrintable(out + err));
}

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
