#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Runs every file of a seed folder through the target's entry, one row per
// file. A failing check aborts the test with the file's row named.
class FuzzSeedTest : public QObject
{
    Q_OBJECT
public:
    explicit FuzzSeedTest(const QString& folder) : m_folder(folder) {}

private slots:
    void seeds_data()
    {
        QTest::addColumn<QString>("path");
        const QDir dir(m_folder);
        const QStringList names = dir.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), qPrintable(QStringLiteral("no seed files in ") + m_folder));
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << dir.filePath(name);
    }

    void seeds()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray input = file.readAll();
        // A failing check aborts the program; this line names the seed.
        std::fprintf(stderr, "seed %s\n", qPrintable(path));
        QCOMPARE(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size())), 0);
    }

    void emptyInput()
    {
        QCOMPARE(LLVMFuzzerTestOneInput(nullptr, 0), 0);
    }

private:
    QString m_folder;
};

// Usage: <program> <seed folder> [QtTest arguments]
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <seed folder> [test arguments]\n", argv[0]);
        return 2;
    }
    FuzzSeedTest test(QString::fromLocal8Bit(argv[1]));
    argv[1] = argv[0];
    return QTest::qExec(&test, argc - 1, argv + 1);
}

#include "FuzzSeedTest.moc"
