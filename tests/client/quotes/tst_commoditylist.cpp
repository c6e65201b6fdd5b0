// The commodity list ":/MERPCODE.ini" as shipped, and a client whose list is
// missing: the box and the end of the program.
#include "ClientResources.h"
#include "ClientStartup.h"
#include "ModalAnswerer.h"

#include <QApplication>
#include <QFile>
#include <QResource>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {
// Pins the commodity list held in the client's resources at three levels: its exact bytes, the
// values QSettings reads from it, and what a whole client run does once it is gone. The first two
// tests derive their expectations from the shared kCodes, whose order fixes the MerpCode index of
// each code. The last test unregisters the resource for one run and registers it again afterwards.
const QString kList = QStringLiteral(":/MERPCODE.ini");
const QStringList kCodes{"kmAg100", "kmAg500a", "kmAg1000", "kmAg2000", "kmAg5000", "Cu100KG", "Cu1T", "Cu5T"};
}

class TestCommodityList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initClientResources(); }

    void shippedBytes()
    {
        // The file is rebuilt line by line, with no line end after the last. Its 32 lines hold 367
        // bytes and the 31 CRLF pairs between them 62, hence the 429 below.
        QByteArrayList lines{"[MerpCode]"};
        for (int i = 0; i < kCodes.size(); ++i)
            lines << "MerpCode" + QByteArray::number(i) + "=\"" + kCodes.at(i).toLatin1() + '"';
        lines << "" << "" << "sum=8" << "" << "[NUMBER]";
        for (const QString& code : kCodes)
            lines << code.toLatin1() + "=100000";
        lines << "" << "[HAND]";
        for (const QString& code : kCodes)
            lines << code.toLatin1() + "=99";
        QFile file(kList);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 429);
        QCOMPARE(bytes, lines.join("\r\n"));
        QCOMPARE(QResource(kList).compressionAlgorithm(), QResource::NoCompression);
    }

    void readThroughSettings()
    {
        QSettings list(kList, QSettings::IniFormat);
        QCOMPARE(list.value(QStringLiteral("MerpCode/sum")).toInt(), 8);
        for (int i = 0; i < kCodes.size(); ++i) {
            const QString& code = kCodes.at(i);
            QCOMPARE(list.value(QStringLiteral("MerpCode/MerpCode%1").arg(i)).toString(), code);
            QCOMPARE(list.value(QStringLiteral("NUMBER/") + code).toInt(), 100000);
            QCOMPARE(list.value(QStringLiteral("HAND/") + code).toInt(), 99);
        }
    }

    // Without the list the board reports a broken installation while the main
    // window is being built, and the program ends once its event loop starts.
    void missingListEndsTheProgram()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        QByteArray name("OrvoClient"), start("11&11");
        char* argv[] = {name.data(), start.data(), nullptr};
        int argc = 2;
        QList<ModalAnswerer::Box> boxes;
        bool stillRunning = false;
        const int result = runClient(argc, argv, [&](QApplication& app) {
            Q_CLEANUP_RESOURCE(client);
            auto* answerer = new ModalAnswerer(&app);
            // The answerer is a child of the application and dies with it, so its boxes are copied
            // out while the program quits.
            connect(&app, &QCoreApplication::aboutToQuit, answerer, [&, answerer] { boxes = answerer->boxes(); });
            QTimer::singleShot(10000, &app, [&] {
                stillRunning = true;
                QCoreApplication::exit(99);
            });
        });
        // Comes before the checks: a failing one returns at once and would leave the resource
        // unregistered.
        Q_INIT_RESOURCE(client);
        QVERIFY(!stillRunning);
        QCOMPARE(result, 0);
        QVERIFY(!boxes.isEmpty());
        QCOMPARE(boxes.first().title, QStringLiteral("系统错误"));
        QCOMPARE(boxes.first().text, QStringLiteral("系统配置文件错误，请重新安装系统！"));
    }
};

// runClient brings its own QApplication, and a process can hold only one at a time.
QTEST_APPLESS_MAIN(TestCommodityList)
#include "tst_commoditylist.moc"
