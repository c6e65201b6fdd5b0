// What the launcher reads and replaces: the update manifest, the server
// list's version and its replacement, and the client program's version.
#include "FileSizeLimit.h"
#include "ProductVersion.h"
#include "ProductVersionMark.h"
#include "QOrvoClient_GetFileCheckThread.h"
#include "ServerListFile.h"
#include "UpdateManifest.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// Checks the parts of an update separately, without a launcher or a server. Manifest and list
// parsing work on bytes in memory; replacement and version lookup work on files in temporary
// folders made by each test. Most tests are tables, whose _data method pairs an input with the
// expected result and whose test method makes the call. Failure rows matter as much as the others:
// they pin down that bad input gives empty values and that a failed replacement leaves the old
// file in place.
QByteArray blockBytes(unsigned short a, unsigned short b, unsigned short c, unsigned short d)
{
    const ProductVersionMark::Block block = ProductVersionMark::block(a, b, c, d);
    return QByteArray(reinterpret_cast<const char*>(block.data()), int(block.size()));
}

// The mark's opening bytes without the rest of a block, used to lead the search astray.
QByteArray signature()
{
    return QByteArray(ProductVersionMark::kSignature, int(ProductVersionMark::kSignatureSize));
}

// Replaces an existing file and reports a write that does not take all bytes.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns an empty array if the file cannot be opened, so a lost file fails a comparison with real
// content.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

class TestUpdateFiles : public QObject
{
    Q_OBJECT
private slots:
    // The rules in these rows: direct children of the root count, whatever the root's name; a
    // repeated element overwrites the earlier one; one empty or missing value makes the manifest
    // unusable though it is still well-formed.
    void manifest_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QStringList>("values");  // check, setupUrl, serverVersion, serverPath

        const QByteArray all = "<check>1.0.0.0</check><setupUrl>http://u/Setup.exe</setupUrl>"
                               "<serverVersion>3</serverVersion><serverPath>http://u/list.xml</serverPath>";
        const QStringList allValues{"1.0.0.0", "http://u/Setup.exe", "3", "http://u/list.xml"};
        QTest::newRow("all four, any root name") << "<anything>" + all + "</anything>" << true << true << allValues;
        QTest::newRow("other nodes skipped")
            << "<?xml version=\"1.0\"?><v><!-- note --><other>x</other>text" + all + "</v>" << true << true << allValues;
        QTest::newRow("repeat: the last one")
            << "<v>" + all + "<serverPath>http://u/second.xml</serverPath></v>" << true << true
            << QStringList{"1.0.0.0", "http://u/Setup.exe", "3", "http://u/second.xml"};
        QTest::newRow("empty setupUrl")
            << QByteArray("<v><check>1</check><setupUrl></setupUrl><serverVersion>3</serverVersion>"
                          "<serverPath>p</serverPath></v>")
            << true << false << QStringList{"1", "", "3", "p"};
        QTest::newRow("missing serverPath")
            << QByteArray("<v><check>1</check><setupUrl>s</setupUrl><serverVersion>3</serverVersion></v>") << true
            << false << QStringList{"1", "s", "3", ""};
        // One level too deep: the document parses, but all four values stay empty.
        QTest::newRow("nested elements do not count")
            << QByteArray("<v><inner><check>1</check><setupUrl>s</setupUrl><serverVersion>3</serverVersion>"
                          "<serverPath>p</serverPath></inner></v>")
            << true << false << QStringList{"", "", "", ""};
        // Lower case leaves <check> as it was, so its value is read; the other three names lose
        // their capitals and are not recognised.
        QTest::newRow("tag case matters") << "<v>" + all.toLower() + "</v>" << true << false
                                          << QStringList{"1.0.0.0", "", "", ""};
        // All four elements are complete before the missing end tag, yet none is kept: a broken
        // document yields nothing.
        QTest::newRow("not well-formed") << "<v>" + all << false << false << QStringList{"", "", "", ""};
        QTest::newRow("empty") << QByteArray() << false << false << QStringList{"", "", "", ""};
    }

    void manifest()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, wellFormed);
        QFETCH(bool, usable);
        QFETCH(QStringList, values);
        UpdateManifest manifest;
        QCOMPARE(manifest.read(xml), wellFormed);
        QCOMPARE(manifest.usable(), usable);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        QCOMPARE((QStringList{manifest.check, manifest.setupUrl, manifest.serverVersion, manifest.serverPath}),
                 values);
    }

    // Unlike the manifest, where the last repeat wins, the first version directly under the root
    // is taken here. A list without one is still well-formed and gives an empty version.
    void serverListVersion_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<bool>("wellFormed");
        QTest::addColumn<QString>("version");
        QTest::newRow("version first") << QByteArray("<SvrConfig><version>12</version><Actual/></SvrConfig>") << true
                                       << "12";
        // The version may follow other entries, and its spaces are kept: " 2 " is not trimmed to
        // "2".
        QTest::newRow("version after entries")
            << QByteArray("<r><!-- c --><ActualList><Actual/></ActualList><version> 2 </version></r>") << true
            << " 2 ";
        QTest::newRow("two versions: the first") << QByteArray("<r><version>1</version><version>2</version></r>")
                                                  << true << "1";
        QTest::newRow("none") << QByteArray("<r><Actual><AcName>a</AcName></Actual></r>") << true << "";
        QTest::newRow("nested only") << QByteArray("<r><Actual><version>5</version></Actual></r>") << true << "";
        // The version element itself is complete, but the missing end tag makes the result empty.
        QTest::newRow("not well-formed") << QByteArray("<r><version>1</version>") << false << "";
        QTest::newRow("empty file") << QByteArray() << false << "";
    }

    void serverListVersion()
    {
        QFETCH(QByteArray, xml);
        QFETCH(bool, wellFormed);
        QFETCH(QString, version);
        // Starts as the opposite of what is expected, so the check passes only if the call really
        // sets it.
        bool parsed = !wellFormed;
        QCOMPARE(ServerListFile::version(xml, &parsed), version);
        QCOMPARE(parsed, wellFormed);
    }

    // The target already exists, so this covers overwriting and not just creating. The source is
    // copied and not moved.
    void replaceServerList()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("SvrConfig_.xml");
        const QString target = dir.filePath("SvrConfig.xml");
        const QByteArray fresh = "<r><version>2</version><ActualList/></r>";
        QVERIFY(writeFile(source, fresh));
        QVERIFY(writeFile(target, "<r><version>1</version></r>"));
        QVERIFY(ServerListFile::replace(source, target));
        QCOMPARE(readFile(target), fresh);
        QCOMPARE(readFile(source), fresh);  // the download stays
    }

    void failedReplacementKeepsTheOldList_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("read-only folder") << "read-only";
        QTest::newRow("write cut short") << "short";
        QTest::newRow("no download") << "missing";
    }

    // Brings about one failure, then checks three things: the call reports it, the old list is
    // unchanged byte for byte, and no other file is left beside it.
    void failedReplacementKeepsTheOldList()
    {
        QFETCH(QString, failure);
        QTemporaryDir downloads;
        QTemporaryDir config;
        const QString source = downloads.filePath("SvrConfig_.xml");
        const QString target = config.filePath("SvrConfig.xml");
        const QByteArray old = "<r><version>1</version><Actual><Ip>10.0.0.1</Ip></Actual></r>\n";
        QVERIFY(writeFile(target, old));
        // The 4096 spaces push the new list over the 1024 byte limit of the short write.
        if (failure != QLatin1String("missing"))
            QVERIFY(writeFile(source, "<r><version>2</version>" + QByteArray(4096, ' ') + "</r>"));

        bool replaced = true;
        if (failure == QLatin1String("read-only")) {
            // Root may write to a read-only folder, so the replacement would succeed and the row
            // would prove nothing.
            if (geteuid() == 0)
                QSKIP("folder permissions do not bind root; the short write covers a failed write");
            QVERIFY(QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::ExeOwner));
            replaced = ServerListFile::replace(source, target);
            // Given back before the checks, because a failing check leaves the method at once and
            // the temporary folder must be writable to be removed.
            QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        } else if (failure == QLatin1String("short")) {
            // Limited to this branch, so the limit is gone before the results are checked.
            FileSizeLimit limit(1024);
            replaced = ServerListFile::replace(source, target);
        } else {
            replaced = ServerListFile::replace(source, target);
        }
        QVERIFY(!replaced);
        QCOMPARE(readFile(target), old);
        QCOMPARE(QDir(config.path()).entryList(QDir::Files), QStringList{"SvrConfig.xml"});
    }

    void productVersion_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        // Filler with zero bytes in it, placed around a block so that the search must cross binary
        // data without stopping at a zero.
        const QByteArray noise = QByteArray(300, '\x90') + "\x7fOrvo" + QByteArray(50, '\0');
        QTest::newRow("block alone") << blockBytes(1, 2, 3, 4) << "1.2.3.4";
        // Mixes a zero part with 65535, the largest value that a 16-bit part holds.
        QTest::newRow("amid program bytes") << noise + blockBytes(10, 0, 7, 65535) + noise << "10.0.7.65535";
        QTest::newRow("largest parts") << blockBytes(65535, 65535, 65535, 65535) << "65535.65535.65535.65535";
        // A signature followed by 20 bytes that do not form a block: the search must go on and
        // find the real block, 2.0.0.1.
        QTest::newRow("stray signature before the block")
            << noise + signature() + QByteArray(20, '\1') + blockBytes(2, 0, 0, 1) << "2.0.0.1";
        QByteArray broken = blockBytes(1, 2, 3, 4);
        // Only the last byte of the block changes; signature and version parts stay intact, so the
        // check bytes alone must reject it.
        broken[int(ProductVersionMark::kBlockSize) - 1] = '\0';
        QTest::newRow("broken check bytes") << broken << "";
        // Just the first 30 bytes of the block at the end of the file: an incomplete block gives
        // no version, and the search must not read past the end.
        QTest::newRow("cut short") << noise + blockBytes(1, 2, 3, 4).left(30) << "";
        QTest::newRow("signature only") << signature() << "";
        QTest::newRow("no block") << noise << "";
        QTest::newRow("empty file") << QByteArray() << "";
    }

    // Looks the version up twice, through a file and directly in the bytes, and both must agree.
    void productVersion()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("OrvoClient"), bytes));
        QCOMPARE(getProductVersion(dir.filePath("OrvoClient")), version);
        QCOMPARE(ProductVersionMark::find(bytes), version);
    }

    // An unreadable path gives an empty version, the same result as a file without a block.
    void productVersionOfAMissingFileIsEmpty()
    {
        QTemporaryDir dir;
        QCOMPARE(getProductVersion(dir.filePath("OrvoClient")), QString());
        QCOMPARE(getProductVersion(dir.path()), QString());  // a folder
    }

    // Reads the real client program beside the test, so it must be built first. All four parts
    // have to match the project's constants.
    void builtClientCarriesTheProjectVersion()
    {
        const QString expected = QStringLiteral("%1.%2.%3.%4")
                                     .arg(ProductVersion::kMajor)
                                     .arg(ProductVersion::kMinor)
                                     .arg(ProductVersion::kPatch)
                                     .arg(ProductVersion::kTweak);
        QCOMPARE(getProductVersion(QCoreApplication::applicationDirPath() + "/OrvoClient"), expected);
    }

    void checkThreadReportsOnce()
    {
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath("OrvoClient"), blockBytes(3, 1, 4, 1)));
        QOrvoClient_GetFileCheckThread thread;
        thread.setPath(dir.filePath("OrvoClient"));
        // Connected before the thread starts, so the signal cannot be sent unseen.
        QSignalSpy spy(&thread, &QOrvoClient_GetFileCheckThread::signal_fileCheck);
        thread.start();
        QVERIFY(spy.wait());
        // The thread must have finished before the count is read, so that a second signal would be
        // included, and before the thread object is destroyed at the end of the test.
        QVERIFY(thread.wait(5000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("3.1.4.1"));
    }
};

QTEST_MAIN(TestUpdateFiles)
#include "tst_updatefiles.moc"
