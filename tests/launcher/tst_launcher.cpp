// The launcher's update road over a local web server with per-path replies
// and a starter that records what would be started: what is requested, what
// is written, what is started, and the boxes on the way.
#include "FileSizeLimit.h"
#include "ModalAnswerer.h"
#include "ProductVersionMark.h"
#include "QOrvoClient_Launcher.h"
#include "SimulatedCentre.h"
#include "TestHttpServer.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Drives a launcher through whole update runs and checks the traces each one leaves. LauncherRun
// holds what one run needs: prepare() fills a temporary folder, starts the web server and points
// the setup at both; the test then sets replies and adjusts the setup; launch() builds the
// launcher from it. The setup's hooks record starts and quits in the same object, so a test
// usually waits until quits reaches 1 and then compares starts, requested paths, files and the
// status line. Replies and setup changes come before launch(), because building the launcher is
// enough to set the road going.
struct Start
{
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

// True only if the file opens and the write takes the whole array. An existing file is replaced; a
// missing parent folder makes it fail, which is why prepare() makes the folders first.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers
// compare with content that is not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The same version gives the same bytes, so a test can compare a whole list file instead of
// parsing it.
QByteArray serverList(const QByteArray& version)
{
    return "<?xml version=\"1.0\"?>\n<SvrConfig><version>" + version
        + "</version><Actual><AcName>a</AcName><Ip>127.0.0.1</Ip><Port>1</Port></Actual></SvrConfig>\n";
}

// One launcher run in a folder of its own: a client program of version
// 1.2.3.4, a local server list of version 7, a web server for the updates.
struct LauncherRun
{
    QTemporaryDir dir;
    TestHttpServer server;
    LauncherSetup setup;
    QList<Start> starts;
    // A count and not a flag, so that a second quit shows up as 2.
    int quits = 0;
    // What the recording starter returns for the client; false plays a client that cannot be
    // started.
    bool clientStarts = true;
    bool installerStarts = true;
    // Declared last and so destroyed first, while the setup, starts and quits that the hooks reach
    // are still there.
    std::unique_ptr<QOrvoClient_Launcher> launcher;

    static QByteArray localList() { return serverList("7"); }

    // Stops at the first step that fails and returns false. The hooks capture this object's
    // address, so it must stay where it is once they are set. The download folder is named but not
    // created, which lets a test put something else in its place.
    bool prepare()
    {
        setup.programFolder = dir.filePath("bin");
        setup.downloadFolder = dir.filePath("downloads");
        // The slash at the end is needed because file names are appended to this folder directly.
        setup.configFolder = dir.filePath("config") + QLatin1Char('/');
        const ProductVersionMark::Block block = ProductVersionMark::block(1, 2, 3, 4);
        // The client program is 100 filler bytes followed by the version block, so the version has
        // to be found inside the file and not at its start.
        if (!QDir().mkpath(setup.programFolder) || !QDir().mkpath(setup.configFolder)
            || !writeFile(setup.clientProgram(),
                          QByteArray(100, 'x') + QByteArray(reinterpret_cast<const char*>(block.data()), int(block.size())))
            || !writeFile(setup.configFolder + "SvrConfig.xml", localList()) || !server.start())
            return false;
        setup.manifestUrl = server.url("/version.xml");
        // Runs nothing: the call is recorded first and then answered, so a start that is made to
        // fail is in the list too. A path that ends in the installer's name gets installerStarts,
        // any other clientStarts. Both are read at the time of the call, so a test may change them
        // after prepare().
        setup.startDetached = [this](const QString& program, const QStringList& arguments, const QString& folder) {
            starts << Start{program, arguments, folder};
            return program.endsWith(LauncherSetup::installerName()) ? installerStarts : clientStarts;
        };
        // Counting in place of quitting keeps the test's process and event loop alive.
        setup.quit = [this] { ++quits; };
        return true;
    }

    QByteArray manifest(const QByteArray& check, const QByteArray& serverVersion) const
    {
        return "<version><check>" + check + "</check><setupUrl>" + server.url("/Setup.exe").toUtf8()
            + "</setupUrl><serverVersion>" + serverVersion + "</serverVersion><serverPath>"
            + server.url("/list.xml").toUtf8() + "</serverPath></version>";
    }

    // Sets an answered reply, with false as the last member. Tests that need a silent server build
    // the PathReply themselves with true there. Header lines bring their own line ending, as in
    // "Location: /moved.xml\r\n".
    void reply(const QByteArray& path, const QByteArray& body, const QByteArray& status = "200 OK",
               const QByteArray& headers = {})
    {
        server.setReplyFor(path, TestHttpServer::PathReply{status, body, headers, false});
    }

    void launch() { launcher = std::make_unique<QOrvoClient_Launcher>(setup); }

    // Demands exactly one start, so an installer tried earlier makes this false. The size is
    // tested first, which keeps starts[0] from being read in an empty list.
    bool clientStarted() const
    {
        return starts.size() == 1 && starts[0].program == setup.clientProgram()
            && starts[0].arguments == QStringList{"11&11"} && starts[0].workingDirectory == setup.programFolder;
    }

    // Finds the label by its object name, so it needs a launched launcher and a form that keeps
    // that name.
    QString status() const { return launcher->findChild<QLabel*>("m_informationLabel")->text(); }
};

// 70018 bytes in all, well above the 16384 that the write limit test allows. It is a valid script,
// though the recording starter never runs it.
const QByteArray kInstaller = "#!/bin/sh\n" + QByteArray(70000, '#') + "\nexit 0\n";

}

// Each test makes its own LauncherRun, so folders, ports and counts do not carry over from one to
// the next.
class TestLauncher : public QObject
{
    Q_OBJECT
private slots:
    void road_data()
    {
        QTest::addColumn<QString>("kind");  // how the manifest is served
        QTest::addColumn<QByteArray>("check");
        QTest::addColumn<QByteArray>("serverVersion");
        // Version inside the list served at /list.xml, apart from serverVersion, which is what the
        // manifest promises.
        QTest::addColumn<QByteArray>("downloadedListVersion");
        // Empty means that road() serves 404 for the installer.
        QTest::addColumn<QByteArray>("installerStatus");
        QTest::addColumn<int>("answer");
        // The complete list in order of arrival, so a request too many fails the row as well as a
        // missing one.
        QTest::addColumn<QList<QByteArray>>("requested");
        QTest::addColumn<QString>("started");  // "client" or "installer"
        QTest::addColumn<QByteArray>("listAfter");  // version of SvrConfig.xml at the end

        using Paths = QList<QByteArray>;
        // An int because the answer column is an int: test data must be streamed in exactly the
        // column's type.
        const int none = QMessageBox::NoButton;
        QTest::newRow("server unreachable") << "unreachable" << QByteArray() << QByteArray() << QByteArray()
                                            << QByteArray() << none << Paths{} << "client" << QByteArray("7");
        // The request arrives but no reply follows, so the guard has to end the wait.
        QTest::newRow("silent server, short guard")
            << "silent" << QByteArray() << QByteArray() << QByteArray() << QByteArray() << none
            << Paths{"/version.xml"} << "client" << QByteArray("7");
        QTest::newRow("equal versions") << "manifest" << QByteArray("1.2.3.4") << QByteArray("7") << QByteArray()
                                        << QByteArray() << none << Paths{"/version.xml"} << "client"
                                        << QByteArray("7");
        // The manifest says 8, the local list 7 and the downloaded list 8: promise and download
        // agree, so the local list is replaced.
        QTest::newRow("new server list, download matches")
            << "manifest" << QByteArray("1.2.3.4") << QByteArray("8") << QByteArray("8") << QByteArray() << none
            << Paths{"/version.xml", "/list.xml"} << "client" << QByteArray("8");
        // The manifest promises 8 but the downloaded list says 9, so it is dropped and the local
        // list stays at 7.
        QTest::newRow("new server list, download mismatches")
            << "manifest" << QByteArray("1.2.3.4") << QByteArray("8") << QByteArray("9") << QByteArray() << none
            << Paths{"/version.xml", "/list.xml"} << "client" << QByteArray("7");
        // The installer is started in place of the client, and the server list is not requested on
        // this road.
        QTest::newRow("new client version")
            << "manifest" << QByteArray("2.0.0.0") << QByteArray("7") << QByteArray() << QByteArray("200 OK")
            << none << Paths{"/version.xml", "/Setup.exe"} << "installer" << QByteArray("7");
        QTest::newRow("check with a leading zero differs")
            << "manifest" << QByteArray("1.2.3.04") << QByteArray("7") << QByteArray() << QByteArray("200 OK")
            << none << Paths{"/version.xml", "/Setup.exe"} << "installer" << QByteArray("7");
        QTest::newRow("check with a space differs")
            << "manifest" << QByteArray("1.2.3.4 ") << QByteArray("7") << QByteArray() << QByteArray("200 OK")
            << none << Paths{"/version.xml", "/Setup.exe"} << "installer" << QByteArray("7");
        // A failed installer download does not end the road: the client already there is started.
        QTest::newRow("installer 404") << "manifest" << QByteArray("2.0.0.0") << QByteArray("7") << QByteArray()
                                       << QByteArray("404 Not Found") << none << Paths{"/version.xml", "/Setup.exe"}
                                       << "client" << QByteArray("7");
        // After No the new address is not requested, so the newer list it leads to stays unknown
        // and version 7 remains.
        QTest::newRow("redirect answered No")
            << "redirect" << QByteArray("1.2.3.4") << QByteArray("8") << QByteArray("8") << QByteArray()
            << int(QMessageBox::No) << Paths{"/version.xml"} << "client" << QByteArray("7");
        QTest::newRow("redirect answered Yes")
            << "redirect" << QByteArray("1.2.3.4") << QByteArray("8") << QByteArray("8") << QByteArray()
            << int(QMessageBox::Yes) << Paths{"/version.xml", "/moved.xml", "/list.xml"} << "client"
            << QByteArray("8");
    }

    // Sets the replies for the row, runs the launcher to its end and compares requests, starts,
    // files, status line and boxes with the row.
    void road()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, check);
        QFETCH(QByteArray, serverVersion);
        QFETCH(QByteArray, downloadedListVersion);
        QFETCH(QByteArray, installerStatus);
        QFETCH(int, answer);
        QFETCH(QList<QByteArray>, requested);
        QFETCH(QString, started);
        QFETCH(QByteArray, listAfter);

        LauncherRun run;
        QVERIFY(run.prepare());
        run.setup.guardMs = 300;  // only the silent server waits for it
        // Has to exist before the launch, since a box that nobody answers would hold up the road.
        ModalAnswerer answerer;
        answerer.setAnswer(QMessageBox::StandardButton(answer));
        const QByteArray manifest = run.manifest(check, serverVersion);
        // Stopped after prepare() has put its address into the setup, so the launcher asks at an
        // address that no longer answers.
        if (kind == QLatin1String("unreachable"))
            run.server.stop();
        else if (kind == QLatin1String("silent"))
            run.server.setReplyFor("/version.xml", TestHttpServer::PathReply{"200 OK", {}, {}, true});
        else if (kind == QLatin1String("manifest"))
            run.reply("/version.xml", manifest);
        else if (kind == QLatin1String("redirect")) {
            run.reply("/version.xml", "moved", "302 Found", "Location: /moved.xml\r\n");
            run.reply("/moved.xml", manifest);
        }
        // Rows without a list version serve a list with an empty one; their expected paths show
        // that it is not requested.
        const QByteArray downloadedList = serverList(downloadedListVersion);
        run.reply("/list.xml", downloadedList);
        run.reply("/Setup.exe", kInstaller, installerStatus.isEmpty() ? QByteArray("404 Not Found") : installerStatus);

        run.launch();
        // Returns as soon as the launcher quits; the 20 seconds are just the ceiling for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(run.quits, 1, 20000);
        QCOMPARE(run.launcher->state(), int(QOrvoClient_Launcher::StateEnded));
        QCOMPARE(run.server.requestedPaths(), requested);

        const QString installer = run.setup.downloadPath("Setup.exe");
        if (started == QLatin1String("client")) {
            QVERIFY(run.clientStarted());
        } else {
            QCOMPARE(run.starts.size(), 1);
            QCOMPARE(run.starts[0].program, installer);
            QCOMPARE(run.starts[0].arguments, QStringList());
            // The whole download must be on disk, byte for byte, and executable, since it is
            // started directly as a program.
            QCOMPARE(readFile(installer), kInstaller);
            QVERIFY(QFileInfo(installer).isExecutable());
        }
        if (installerStatus.startsWith("404"))
            QCOMPARE(run.status(), QStringLiteral("下载更新程序失败。"));
        const QByteArray list = readFile(run.setup.configFolder + "SvrConfig.xml");
        QCOMPARE(list, listAfter == "7" ? LauncherRun::localList() : serverList(listAfter));
        // The redirect question is the one box on these roads; a box in any other row is a
        // failure.
        if (kind == QLatin1String("redirect"))
            QCOMPARE(answerer.boxes().size(), 1);
        else
            QVERIFY(answerer.boxes().isEmpty());
        // Downloads land in a folder of the user's own.
        if (QFileInfo::exists(run.setup.downloadFolder))
            QCOMPARE(QFile::permissions(run.setup.downloadFolder) & 0x0777, QFile::Permissions(0x0700));
    }

    // The guard interval passes many times while each box is open: the box
    // is answered, the road goes on and exactly one program is started.
    void guardWhileABoxIsOpen_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("title");
        // Just the beginning, because the rest of the text can vary with the run, such as the
        // client's path.
        QTest::addColumn<QString>("textStart");
        QTest::newRow("redirect question") << "redirect" << "HTTP" << "下载错误，是否重新下载";
        QTest::newRow("manifest not readable") << "malformed" << "HTTP" << "配置文件解析错误.";
        QTest::newRow("download folder unwritable") << "folder" << "错误" << "文件操作错误";
        QTest::newRow("client does not start") << "client" << "错误" << "无法启动客户端程序";
    }

    void guardWhileABoxIsOpen()
    {
        QFETCH(QString, cause);
        QFETCH(QString, title);
        QFETCH(QString, textStart);
        LauncherRun run;
        QVERIFY(run.prepare());
        // Long enough that a loaded machine still answers the manifest
        // within one interval, short enough to pass several times while the
        // answerer leaves each box open.
        run.setup.guardMs = 200;
        // Leaves each box open for 1500 ms, about seven guard intervals of 200 ms.
        ModalAnswerer answerer(nullptr, 1500);
        // Equal versions by default, so the chosen cause is the one disturbance. The redirect and
        // malformed cases set another reply for the same path.
        run.reply("/version.xml", run.manifest("1.2.3.4", "7"));
        if (cause == QLatin1String("redirect")) {
            run.reply("/version.xml", "moved", "302 Found", "Location: /moved.xml\r\n");
        } else if (cause == QLatin1String("malformed")) {
            run.reply("/version.xml", "<version><check>");
        } else if (cause == QLatin1String("folder")) {
            // A file where the download folder should be: nothing can be written, even by root.
            QVERIFY(writeFile(run.setup.downloadFolder, "not a folder"));
        } else {
            run.clientStarts = false;
        }

        run.launch();
        QTRY_COMPARE_WITH_TIMEOUT(run.quits, 1, 20000);
        // A guard that acted behind the open box could bring a second box or a second start; both
        // are counted here.
        QCOMPARE(answerer.boxes().size(), 1);
        QCOMPARE(answerer.boxes()[0].title, title);
        QVERIFY2(answerer.boxes()[0].text.startsWith(textStart), qPrintable(answerer.boxes()[0].text));
        // Holds for the client that does not start as well: the starter records the attempt before
        // it returns false, and there is no second try.
        QVERIFY(run.clientStarted());
        if (cause == QLatin1String("client"))
            QVERIFY(answerer.boxes()[0].text.contains(run.setup.clientProgram()));
        if (cause == QLatin1String("malformed"))
            QCOMPARE(run.status(), QStringLiteral("解析服务器配置文件错误。"));
        QCOMPARE(run.launcher->state(), int(QOrvoClient_Launcher::StateEnded));
    }

    // The silent server keeps the manifest download pending, so the button is pressed in the
    // middle of a download.
    void cancelStartsNothing()
    {
        LauncherRun run;
        QVERIFY(run.prepare());
        run.setup.guardMs = 200;
        run.server.setReplyFor("/version.xml", TestHttpServer::PathReply{"200 OK", {}, {}, true});
        run.launch();
        // Waits for the request to reach the server; an earlier click could come before the
        // download has begun.
        QTRY_COMPARE(run.server.requestedPaths().size(), 1);
        run.launcher->findChild<QPushButton*>("m_closePushButton")->click();
        // No waiting here: the click must call quit before it returns.
        QCOMPARE(run.quits, 1);
        // Well past the guard interval: the dropped download starts nothing.
        QTest::qWait(600);
        QCOMPARE(run.quits, 1);
        QVERIFY(run.starts.isEmpty());
    }

    void installerThatDoesNotStartGivesTheClient()
    {
        LauncherRun run;
        QVERIFY(run.prepare());
        run.installerStarts = false;
        run.reply("/version.xml", run.manifest("2.0.0.0", "7"));
        run.reply("/Setup.exe", kInstaller);
        run.launch();
        QTRY_COMPARE_WITH_TIMEOUT(run.quits, 1, 20000);
        // The installer's failed attempt comes first, then the client. The first entry is removed
        // because clientStarted() accepts a single start.
        QCOMPARE(run.starts.size(), 2);
        QCOMPARE(run.starts[0].program, run.setup.downloadPath("Setup.exe"));
        run.starts.removeFirst();
        QVERIFY(run.clientStarted());
    }

    void installerWriteCutShortFailsTheDownload()
    {
        LauncherRun run;
        QVERIFY(run.prepare());
        run.reply("/version.xml", run.manifest("2.0.0.0", "7"));
        run.reply("/Setup.exe", kInstaller);
        // Stays in force to the end of the test, so it covers the whole download.
        FileSizeLimit limit(16 * 1024);  // the manifest fits, the installer does not
        run.launch();
        QTRY_COMPARE_WITH_TIMEOUT(run.quits, 1, 20000);
        // Also shows that the incomplete installer was not started, since the client is the one
        // recorded start.
        QVERIFY(run.clientStarted());
        QCOMPARE(run.status(), QStringLiteral("下载更新程序失败。"));
    }

    void readersReportOnTheStatusLine_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // null: no file
        QTest::addColumn<QString>("status");
        QTest::newRow("missing file") << QByteArray() << "读取服务器配置文件错误。";
        QTest::newRow("not well-formed") << QByteArray("<r>") << "解析服务器配置文件错误。";
    }

    // Calls the two readers directly. The silent server keeps the launcher's own road waiting, so
    // that it does not write to the status line meanwhile.
    void readersReportOnTheStatusLine()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, status);
        LauncherRun run;
        QVERIFY(run.prepare());
        run.server.setReplyFor("/version.xml", TestHttpServer::PathReply{"200 OK", {}, {}, true});
        run.launch();
        const QString path = run.dir.filePath("file.xml");
        // A null array means no file at all, which is a different case from a file with unreadable
        // content.
        if (!bytes.isNull())
            QVERIFY(writeFile(path, bytes));
        QVERIFY(!run.launcher->readVersionXml(path));
        QCOMPARE(run.status(), status);
        // Cleared so that the second reader has to set the message itself and cannot pass on the
        // first one's text.
        run.launcher->findChild<QLabel*>("m_informationLabel")->clear();
        QCOMPARE(run.launcher->readSvrConfigVersion(path), QString());
        QCOMPARE(run.status(), status);
    }

    void windowShowsItsForm()
    {
        LauncherRun run;
        QVERIFY(run.prepare());
        // With no reply to the manifest request, the status line stays at the first download,
        // which the last check reads.
        run.server.setReplyFor("/version.xml", TestHttpServer::PathReply{"200 OK", {}, {}, true});
        run.launch();
        QOrvoClient_Launcher& w = *run.launcher;
        QVERIFY(w.isWindow());
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(w.size(), QSize(304, 381));
        QCOMPARE(w.minimumSize(), QSize(300, 300));
        const QPixmap picture = w.findChild<QLabel*>("m_imgLabel")->pixmap(Qt::ReturnByValue);
        QCOMPARE(picture.size(), QSize(300, 300));
        QCOMPARE(w.findChild<QProgressBar*>("m_progressBar")->maximumHeight(), 20);
        QCOMPARE(w.findChild<QPushButton*>("m_closePushButton")->text(), QStringLiteral("取消"));
        QCOMPARE(run.status(), QStringLiteral("正在下载文件 version.xml"));
    }

    // The simulated centre's update server against the built client: a fresh
    // configuration folder gets the centre's server list, and the client starts.
    void centreRoad()
    {
        SimulatedCentre centre;
        SimulatedCentre::Ports ports;
        // Port 0 lets the system pick a free port; updatePort() tells which one it became.
        ports.update = 0;
        QVERIFY(centre.start(ports));
        LauncherRun run;
        QVERIFY(run.prepare());
        // Without a local list there is no version to compare, so the centre's list has to be
        // fetched.
        QVERIFY(QFile::remove(run.setup.configFolder + "SvrConfig.xml"));
        // The folder of the test program, where the built client must lie as well. clientStarted()
        // follows this change because it reads the setup.
        run.setup.programFolder = QCoreApplication::applicationDirPath();
        run.setup.manifestUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/newkelmar/version.xml").arg(centre.updatePort()));
        run.launch();
        QTRY_COMPARE_WITH_TIMEOUT(run.quits, 1, 20000);
        QVERIFY(run.clientStarted());
        QCOMPARE(readFile(run.setup.configFolder + "SvrConfig.xml"), centre.serverList());
    }
};

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
