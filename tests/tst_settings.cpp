// SPDX-License-Identifier: GPL-3.0-or-later
#include <SettingsStore.h>
#include <UserFiles.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void userFilesLiveInTheQuorvalFolderOfTheConfigurationLocation();
    void valuesComeBackInTheNextRun();
    void aValueThatNoLongerFitsFallsBackQuietly_data();
    void aValueThatNoLongerFitsFallsBackQuietly();
    void aReadOnlyStoreNeverWrites();
};

void TestSettings::userFilesLiveInTheQuorvalFolderOfTheConfigurationLocation()
{
    QTemporaryDir home;
    // Both locations point into the temporary folder, so the derived paths can be compared
    // exactly.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    // The settings and curve files sit in a Quorval folder under the configuration location; the
    // data folder is a Quorval folder under the data location.
    QCOMPARE(SettingsFilePath(), home.path() + QStringLiteral("/Quorval/settings.ini"));
    QCOMPARE(DefaultCurveFilePath(), home.path() + QStringLiteral("/Quorval/curves.csv"));
    QCOMPARE(DataFolder(), home.path() + QStringLiteral("/data/Quorval"));
}

void TestSettings::valuesComeBackInTheNextRun()
{
    QTemporaryDir dir;
    // The Quorval folder does not exist yet, and the file must still exist after the block, so the
    // store creates the folder as well.
    const QString path = dir.filePath(QStringLiteral("Quorval/settings.ini"));
    {
        // Destroyed at the end of this block; the second store then reads what this one kept.
        SettingsStore settings(path);
        settings.set(QStringLiteral("link/port"), QStringLiteral("ttyUSB0"));
        settings.set(QStringLiteral("limits/upper"), 812.5);
        settings.set(QStringLiteral("limits/on"), true);
        settings.set(QStringLiteral("window/x"), 40);
    }
    QVERIFY(QFile::exists(path));
    const SettingsStore again(path);
    QCOMPARE(again.text(QStringLiteral("link/port")), QStringLiteral("ttyUSB0"));
    // Each default differs from the saved value, so every match shows the value came from the
    // file.
    QCOMPARE(again.real(QStringLiteral("limits/upper"), 3000.0), 812.5);
    QCOMPARE(again.flag(QStringLiteral("limits/on"), false), true);
    // 40 lies within the range of -10000 to 10000 and is returned as stored.
    QCOMPARE(again.number(QStringLiteral("window/x"), 0, -10000, 10000), 40);
}

void TestSettings::aValueThatNoLongerFitsFallsBackQuietly_data()
{
    // Each row writes one line under [General]. The row for y leaves x missing.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("not a number") << QByteArray("x=abc");
    QTest::newRow("beyond the range") << QByteArray("x=99999");
    QTest::newRow("missing") << QByteArray("y=1");
    QTest::newRow("not a flag") << QByteArray("x=perhaps");
    QTest::newRow("empty") << QByteArray("x=");
}

void TestSettings::aValueThatNoLongerFitsFallsBackQuietly()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\n" + line + "\n");
    file.close();
    const SettingsStore settings(path);
    // Text that is not a number, 99999 above the maximum of 100, an empty value and a missing key
    // all give back the default 7.
    QCOMPARE(settings.number(QStringLiteral("x"), 7, 0, 100), 7);
    QCOMPARE(settings.flag(QStringLiteral("x"), true), true);
    // The check accepts only "fits", so every stored text is rejected and the default is returned.
    QCOMPARE(settings.text(QStringLiteral("x"), QStringLiteral("start"),
                           [](const QString &v) { return v == QLatin1String("fits"); }),
             QStringLiteral("start"));
}

void TestSettings::aReadOnlyStoreNeverWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        // In ReadOnly mode, set changes nothing, not even in memory: number still returns its
        // default 0, and no file appears.
        SettingsStore settings(path, SettingsStore::Access::ReadOnly);
        settings.set(QStringLiteral("x"), 1);
        QCOMPARE(settings.number(QStringLiteral("x"), 0, 0, 10), 0);
    }
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
