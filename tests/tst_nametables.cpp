// SPDX-License-Identifier: GPL-3.0-or-later
#include <NameTables.h>

#include <QTest>

class TestNameTables : public QObject
{
    Q_OBJECT

private slots:
    // Each data row gives a table key, a code and the English name expected for it; an empty name
    // means the code has no English entry in that table.
    void givesTheEnglishNameOfEachCode_data();
    void givesTheEnglishNameOfEachCode();
    void keepsTheChineseHalfBeforeTheEnglish();
    void givesAnEmptyNameOutsideEveryTable();
};

void TestNameTables::givesTheEnglishNameOfEachCode_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    QTest::newRow("direction 0") << "dir" << 0 << "Down";
    QTest::newRow("direction 1, degree sign") << "dir" << 1 << "45°Down";
    QTest::newRow("direction 3") << "dir" << 3 << "45°Up";
    QTest::newRow("direction 5") << "dir" << 5 << "Auto";
    QTest::newRow("material 2, hardness") << "mat" << 2 << "STAIN. Steel";
    QTest::newRow("material 7 is Copper-Alum") << "mat" << 7 << "Copper-Alum";
    // Code 9 is empty in the "mat" table yet named in the "strength" table two rows below, so the
    // two material tables are indexed independently of each other.
    QTest::newRow("material 9 has no English name") << "mat" << 9 << "";
    QTest::newRow("material 2, strength") << "strength" << 2 << "Cr";
    QTest::newRow("strength material 9") << "strength" << 9 << "STAIN. Steel";
    QTest::newRow("scale 0") << "hs" << 0 << "HL";
    QTest::newRow("scale 6") << "hs" << 6 << "HRA";
    QTest::newRow("scale 7, sigma b") << "hs" << 7 << "σb";
    QTest::newRow("probe 2") << "dev" << 2 << "D+15";
    QTest::newRow("probe 6") << "dev" << 6 << "E";
}

// Routes a table key to its lookup: "mat" and "strength" both call MaterialName, with 0 and 1 as
// first argument, and any key not matched, here only "dev", falls through to DevName.
static QString lookUp(const QString &table, int code)
{
    std::string_view name;
    if (table == "dir")
        name = DirName(code);
    else if (table == "mat")
        name = MaterialName(0, code);
    else if (table == "strength")
        name = MaterialName(1, code);
    else if (table == "hs")
        name = HSName(code);
    else
        name = DevName(code);
    // A string_view need not end in a null byte, so the conversion takes pointer and length
    // together; the empty view of a code without a name becomes an empty QString, matching rows
    // such as material 9.
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

void TestNameTables::givesTheEnglishNameOfEachCode()
{
    QFETCH(QString, table);
    QFETCH(int, code);
    QFETCH(QString, name);
    QCOMPARE(lookUp(table, code), name);
}

void TestNameTables::keepsTheChineseHalfBeforeTheEnglish()
{
    QCOMPARE(QString::fromUtf8(DirNameChinese(0).data()), QString::fromUtf8("垂直向下"));
    QCOMPARE(QString::fromUtf8(MatNameChinese(9).data()), QString::fromUtf8("锻钢"));
    QCOMPARE(QString::fromUtf8(StrengthMatNameChinese(0).data()), QString::fromUtf8("低碳钢"));
    // DirName is empty from code 6 and MatName from code 10, so sizes of 12 and 20 hold two sets
    // of names, and the Chinese lookups above read from the first set.
    QCOMPARE(DirNames.size(), std::size_t(12));
    QCOMPARE(MatNames.size(), std::size_t(20));
}

void TestNameTables::givesAnEmptyNameOutsideEveryTable()
{
    // Each table answers the first code past its end, and directions and probes also a negative or
    // far-off code, with an empty view rather than an error.
    QVERIFY(DirName(6).empty());
    QVERIFY(DirName(-1).empty());
    QVERIFY(MatName(10).empty());
    QVERIFY(StrengthMatName(10).empty());
    QVERIFY(HSName(8).empty());
    QVERIFY(DevName(7).empty());
    QVERIFY(DevName(255).empty());
}

QTEST_APPLESS_MAIN(TestNameTables)
#include "tst_nametables.moc"
