// The chart's settings block and its settings file "W<code>Settings.dat",
// the size table, the switches, and a chart that goes without its close event.
#include "ChartSettingsFile.h"
#include "ChartTestFixture.h"
#include "TEVCLIENT_ChartSettings.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_SpliterHelper.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPointer>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {
typedef TEVCLIENT_ChartSettings S;

// An indicator with a name and flags; "with panel" ones have a floating panel.
class FakeIndicant : public TEVCLIENT_IndicantInterface
{
public:
    FakeIndicant(const QString& name, quint8 flags, bool withPanel = false)
        : m_name(name), m_withPanel(withPanel)
    {
        // m_flags belongs to the base class, so it is set in the body and not in the initialiser
        // list.
        m_flags = flags;
    }
    QString name() const override { return m_name; }
    void calculate(TEVCLIENT_GraphWidget*) override {}
    void draw(QPainter*, TEVCLIENT_GraphWidget*) override {}
    // Answers -1 and leaves the double untouched, so a caller must not read a value through that
    // pointer.
    int getYPosFromXPos(int, TEVCLIENT_GraphWidget*, double*) override { return -1; }
    QColor defaultColor() const override { return Qt::white; }
    // Stands in for a modal dialog: it counts the call and answers at once with `accept`, so a
    // test can tell which indicator was asked and play both outcomes without driving a window.
    bool showSettingDialog(TEVCLIENT_GraphWidget*) override
    {
        ++dialogs;
        return accept;
    }
    // Null is a valid answer here and means an indicator without a panel, which is how the fakes
    // built without `withPanel` behave.
    TEVCLIENT_FlowingWidget* createFlowingWidget(TEVCLIENT_GraphWidget* chart) override
    {
        return m_withPanel ? new TEVCLIENT_FlowingWidget(this, chart) : nullptr;
    }

    int dialogs = 0;
    bool accept = true;

private:
    QString m_name;
    bool m_withPanel;
};

const QString kMa = QStringLiteral("MA 移动平均线 (主图)");
const QString kRsi = QStringLiteral("RSI 相对强弱指标 (副图)");

// The settings file as Qt's own stream operators write it.
QByteArray settingsFile(qint32 version, const QByteArray& block, const QMap<QString, int>& map = {})
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream version is pinned so that the bytes do not depend on the Qt the test is built
    // with. With a 52-byte block and an empty map the file is 64 bytes: 4 for the version, 4 for
    // the block's length, 52 for the block, 4 for the map's count. The damaged rows in
    // loading_data rely on these places.
    out.setVersion(QDataStream::Qt_4_8);
    out << version << block << map;
    return bytes;
}

QString settingsPath(const QString& code)
{
    // Spelled out by hand rather than taken from the chart's settingsFilePath(), so a change of
    // the file's place or name shows up as a failing test.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/TevClient/kelmar/W")
        + code + QStringLiteral("Settings.dat");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // QFile::open creates a file but not its folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failure here marks the test as failed but returns from this helper alone; the caller
    // carries on. The file is closed as the helper returns, so the bytes are on disk before a
    // chart reads them.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so a comparison with the expected content
    // fails rather than stopping here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every parameter's value, in the order of TEVCLIENT_ChartSettings::Param.
QList<int> params(const S& settings)
{
    QList<int> values;
    // Counts through the enum by number, so the list can be indexed by a Param as well, as
    // loading_data does with ma30[S::Ma1]. This needs the parameters to be numbered from 0 without
    // gaps.
    for (int p = 0; p < S::ParamCount; ++p)
        values << settings.param(S::Param(p));
    return values;
}

// CCI, MACD, BOLL, DKX, DMA, MMV, MA, PBX, RSI, ROC as a chart without a file has them.
const QList<int> kDefaults{14, 12, 26, 9, 20, 2, 10, 10, 50, 10, 21, 5, 10, 22,
                           66, 135, 270, 4, 6, 9, 13, 18, 24, 6, 12, 24, 12, 6};

// A block as a file holds it: the defaults changed by the caller.
S savedBlock()
{
    S block;
    block.applyDefaults();
    return block;
}
}

// QtTest runs init and cleanup around every test and every data row. A test about loading writes
// the settings file before it calls showWidget or serialize(false), because that is when the chart
// reads it.
class TestChartSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    void init()
    {
        QVERIFY(m_home.setUp());
        // Fetched anew for each test, as managerGoesFirst deletes the global manager and a pointer
        // kept from before it would dangle.
        m_manager = m_home.manager();
    }

    void cleanup()
    {
        m_home.tearDown();
    }

    // The rows pin the byte layout of saved files. One-byte periods lie from offset 3 to 13;
    // two-byte ones lie at even offsets from 16, so MA6 is at 16 + 5 * 2 = 26. Moving a parameter
    // would make existing files load with wrong values.
    void paramPlaces_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("width");
        QTest::newRow("CCI") << int(S::CciPeriod) << 3 << 1;
        QTest::newRow("MACD short") << int(S::MacdShort) << 4 << 1;
        QTest::newRow("MMV") << int(S::MmvPeriod) << 13 << 1;
        QTest::newRow("MA1") << int(S::Ma1) << 16 << 2;
        QTest::newRow("MA6") << int(S::Ma6) << 26 << 2;
        QTest::newRow("PBX1") << int(S::Pbx1) << 28 << 2;
        QTest::newRow("RSI3") << int(S::Rsi3) << 44 << 2;
        QTest::newRow("ROC") << int(S::RocPeriod) << 46 << 2;
        QTest::newRow("ROC average") << int(S::RocAverage) << 48 << 2;
    }

    void paramPlaces()
    {
        QFETCH(int, param);
        QFETCH(int, offset);
        QFETCH(int, width);
        S block;
        // 0xA7 is above 127, so a one-byte period read back as a signed char would come out
        // negative. 0x1234 has two different bytes, so swapped bytes would show.
        const int value = width == 1 ? 0xA7 : 0x1234;
        block.setParam(S::Param(param), value);
        const QByteArray bytes = block.toBytes();
        QCOMPARE(bytes.size(), 52);
        // The low byte comes first: for MA1, 0x34 lies at offset 16 and 0x12 at offset 17.
        QCOMPARE(quint8(bytes[offset]), quint8(value & 0xFF));
        if (width == 2)
            QCOMPARE(quint8(bytes[offset + 1]), quint8(value >> 8));
        // Neither test value contains a zero byte, so counting zeros proves that nothing else in
        // the block was touched: 51 zeros remain for a one-byte parameter, 50 for a two-byte one.
        QCOMPARE(bytes.count('\0'), 52 - width);
        QCOMPARE(block.param(S::Param(param)), value);
        // The CCI period shares its byte with the top eight bits of the flags word, so whoever
        // replaces the whole word replaces this period too.
        if (param == S::CciPeriod)
            QCOMPARE(block.word() >> 24, quint32(value));
    }

    void loading_data()
    {
        QTest::addColumn<QByteArray>("file");  // null: no file
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("graphType");

        // Differs from the defaults in MA1 and in the size index, so a block that was taken can be
        // told from one that was refused.
        S valid = savedBlock();
        valid.setParam(S::Ma1, 30);
        valid.setSizeIndex(4);
        QTest::newRow("no file") << QByteArray() << kDefaults << 2 << 0;
        QTest::newRow("version 19") << settingsFile(19, valid.toBytes()) << kDefaults << 2 << 0;
        // The length written before the block says 51 as well, so the stream itself is well formed
        // and the block is refused for its size alone.
        QTest::newRow("51-byte block") << settingsFile(20, valid.toBytes().left(51)) << kDefaults << 2 << 0;
        // The first four letters are read as the version number, which is then not 20.
        QTest::newRow("garbage") << QByteArray("not settings at all") << kDefaults << 2 << 0;
        // Bytes 0 to 3 are the version and 4 to 7 the block's length, high byte first. The length
        // 00 00 00 34 (52) becomes 7f 00 00 34, that is 2130706484, far more than the file holds;
        // loading must fall back to the defaults.
        QByteArray hugeBlock = settingsFile(20, valid.toBytes());
        hugeBlock[4] = 0x7f;  // the block's length: about 2 GiB
        QTest::newRow("huge block length") << hugeBlock << kDefaults << 2 << 0;

        QList<int> ma30 = kDefaults;
        ma30[S::Ma1] = 30;
        QTest::newRow("valid") << settingsFile(20, valid.toBytes()) << ma30 << 4 << 0;
        // Bad fields are replaced one by one: size index 7 becomes 2 and graph type 9 becomes 0,
        // while MA1 keeps its saved 30.
        S badSize = valid;
        badSize.setSizeIndex(7);
        badSize.setGraphType(9);
        QTest::newRow("bad size index and graph type") << settingsFile(20, badSize.toBytes()) << ma30 << 2 << 0;
        // A period of zero falls back to that parameter's default, and the rest of the block still
        // counts: MA1 stays 30 and the size index 4. The list mixes one-byte and two-byte
        // parameters.
        S zeros = valid;
        for (S::Param p : {S::Ma3, S::CciPeriod, S::Rsi2, S::MacdLong, S::RocAverage})
            zeros.setParam(p, 0);
        QTest::newRow("zero periods") << settingsFile(20, zeros.toBytes()) << ma30 << 4 << 0;
        S bamboo = valid;
        bamboo.setGraphType(1);
        // The last four bytes are the empty map's count; they now claim 2130706432 entries. The
        // block before them is still used, which graph type 1 shows, since the default is 0. The
        // explicit length 4 is needed because the literal contains zero bytes.
        QTest::newRow("damaged map after the block")
            << settingsFile(20, bamboo.toBytes()).chopped(4) + QByteArray("\x7f\0\0\0", 4) << ma30 << 4 << 1;
    }

    void loading()
    {
        QFETCH(QByteArray, file);
        QFETCH(QList<int>, expected);
        QFETCH(int, size);
        QFETCH(int, graphType);
        // Null and empty differ here: a null array stands for no file at all, whereas an empty one
        // would be written as an empty file.
        if (!file.isNull())
            writeFile(settingsPath(QStringLiteral("AG")), file);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M5);
        QCOMPARE(params(chart->settings()), expected);
        QCOMPARE(chart->sizeIndex(), size);
        QCOMPARE(chart->getGraphType(), graphType);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::M5));
        if (file.isNull() || expected == kDefaults)
            QVERIFY(chart->settingsWord() & S::GridHidden);  // a new chart's bit stays
        // Loading must not create a file. This tests something in the "no file" row alone; the
        // other rows wrote the file themselves.
        QVERIFY(!QFile::exists(settingsPath(QStringLiteral("AG"))) || !file.isNull());
    }

    // Bits load as saved, but for the image and the debug state.
    void savedWordLoads()
    {
        S saved = savedBlock();
        const quint32 bits = S::BufferValid | S::CrossHidden | S::DragScrolling | S::KeyScrolling | S::ExactScroll;
        // The bits are added to the word rather than put in its place, since its top byte holds
        // the CCI period, which would otherwise become zero and load as the default.
        saved.setWord(saved.word() | bits);
        saved.setGraphType(2);
        saved.setTimeType(ChartPeriod::H4);
        saved.setPressPane(7);
        saved.setDebugByte(0xFF);
        // Covers three cases at once: a name switched on, a name switched off, and a name no
        // registered indicator has, which must do no harm. The ROC fake is left out on purpose to
        // cover the fourth, an indicator the file does not mention.
        const QMap<QString, int> map{{kMa, 1}, {kRsi, 0}, {QStringLiteral("unknown"), 1}};
        writeFile(settingsPath(QStringLiteral("AG")), settingsFile(20, saved.toBytes(), map));

        TEVCLIENT_GraphWidget chart;
        chart.setProductCode(QStringLiteral("AG"));
        auto* ma = new FakeIndicant(kMa, 0, true);
        auto* rsi = new FakeIndicant(kRsi, TEVCLIENT_IndicantInterface::SubChart | TEVCLIENT_IndicantInterface::Visible);
        auto* other = new FakeIndicant(QStringLiteral("ROC"), TEVCLIENT_IndicantInterface::Visible);
        // The fakes are registered before serialize(false), as the saved visibility is applied by
        // name to the indicators the chart has at that moment.
        chart.indicantList()->registerIndicant(ma);
        chart.indicantList()->registerIndicant(rsi);
        chart.indicantList()->registerIndicant(other);
        chart.serialize(false);

        QCOMPARE(chart.settingsWord(), saved.word() & ~quint32(S::BufferValid));
        // Of the saved 0xFF the two top bits stay and the six low ones are cleared on loading:
        // 0xFF & 0xC0 = 0xC0.
        QCOMPARE(chart.settings().debugByte(), quint8(0xC0));
        // Here the chart was made without showWidget, so no caller asked for a period and the
        // file's one applies; compare storedPeriodIsNotUsed.
        QCOMPARE(chart.getTimeType(), int(ChartPeriod::H4));
        QCOMPARE(chart.settings().pressPane(), 7);
        QVERIFY(ma->isVisible());
        QVERIFY(!rsi->isVisible());
        QVERIFY(other->isVisible());  // not in the file: keeps its state
        // The shown indicator's panel sits at the top of the panel host.
        QVERIFY(ma->flowingWidget());
        QCOMPARE(chart.panelHost()->layout()->indexOf(ma->flowingWidget()), 0);

        // Hiding it schedules the panel's deletion and forgets it.
        QPointer<TEVCLIENT_FlowingWidget> panel(ma->flowingWidget());
        chart.setIndicantVisible(kMa, false);
        QVERIFY(!ma->flowingWidget());
        // The indicator drops its pointer at once, but the panel itself goes when the event loop
        // runs, which QTRY_VERIFY lets it do.
        QTRY_VERIFY(panel.isNull());
    }

    // The period a caller asks for wins over the one in the file.
    void storedPeriodIsNotUsed()
    {
        S saved = savedBlock();
        saved.setTimeType(ChartPeriod::H4);
        writeFile(settingsPath(QStringLiteral("AG")), settingsFile(20, saved.toBytes()));
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        QCOMPARE(chart->getTimeType(), int(ChartPeriod::M1));
    }

    void writtenFileIsAHandBuiltStream()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
        chart->setIndicantVisible(kMa, true);
        // 300 is 0x012C and needs both bytes. MA2 follows MA1 at offset 18, so 0x2C is expected
        // there and 0x01 at offset 19.
        chart->setParam(S::Ma2, 300);
        chart->showGrid(true);
        chart->serialize(true);

        const QByteArray block = chart->settings().toBytes();
        QCOMPARE(block.size(), 52);
        QCOMPARE(quint8(block[18]), quint8(300 & 0xFF));
        QCOMPARE(quint8(block[19]), quint8(300 >> 8));
        // Every indicator and series of the chart by name, shown or not.
        QMap<QString, int> map;
        for (const TEVCLIENT_IndicantInterface* item : chart->indicantList()->items())
            map.insert(item->name(), item->isVisible() ? 1 : 0);
        QCOMPARE(map.value(kMa), 1);
        QCOMPARE(map.value(QStringLiteral("MA1")), 1);
        // The fallback -1 tells an indicator absent from the map from one that is there but
        // hidden.
        QCOMPARE(map.value(kRsi, -1), 0);
        // The whole file is compared byte for byte. The order in which the map was filled does not
        // matter, as QMap sorts by key.
        QCOMPARE(readFile(settingsPath(QStringLiteral("AG"))), settingsFile(20, block, map));
    }

    // The first indicator of the name with a settings dialog runs it; an
    // accepted dialog saves the settings and colours and repaints.
    void indicatorSettings()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        // A name of its own: the chart's real indicators have dialogs too.
        const QString name = QStringLiteral("FAKE 指标");
        auto* plain = new FakeIndicant(name, 0);
        auto* first = new FakeIndicant(name, TEVCLIENT_IndicantInterface::HasSettings);
        auto* second = new FakeIndicant(name, TEVCLIENT_IndicantInterface::HasSettings);
        // The order of registration decides which fake counts as the first: `plain` is passed over
        // for lacking HasSettings, and `second` is never reached.
        for (auto* item : {plain, first, second})
            chart->indicantList()->registerIndicant(item);
        first->accept = false;
        chart->startIndicantSetting(name);
        QCOMPARE((QList<int>{plain->dialogs, first->dialogs, second->dialogs}), (QList<int>{0, 1, 0}));
        QVERIFY(!QFile::exists(settingsPath(QStringLiteral("AG"))));

        // Removed so that the file found after the accepted dialog must have been written by it.
        QFile::remove(TEVCLIENT_ColorTable::filePath());
        // Earlier repaints have to be finished first, or the final repaintPending() check could
        // pass because of them.
        QTRY_VERIFY(!chart->repaintPending());
        first->accept = true;
        chart->startIndicantSetting(name);
        QCOMPARE(first->dialogs, 2);
        QVERIFY(QFile::exists(settingsPath(QStringLiteral("AG"))));
        QVERIFY(QFile::exists(TEVCLIENT_ColorTable::filePath()));
        QVERIFY(chart->repaintPending());
    }

    // One sub-chart indicator at a time; the pane follows it, and the one
    // hidden last is remembered.
    void subChartIndicators()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        const QString macdName = QStringLiteral("MACD 指数平滑异同平均线 (副图)");
        // The chart's own RSI and MACD.
        TEVCLIENT_IndicantInterface* rsi = nullptr;
        TEVCLIENT_IndicantInterface* macd = nullptr;
        for (TEVCLIENT_IndicantInterface* item : chart->indicantList()->items()) {
            if (item->name() == kRsi)
                rsi = item;
            else if (item->name() == macdName)
                macd = item;
        }
        QVERIFY(rsi && macd);
        TEVCLIENT_SpliterHelper* splitter = chart->splitter();
        chart->setIndicantVisible(kRsi, true);
        QVERIFY(splitter->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        chart->setIndicantVisible(macdName, true);
        QVERIFY(!rsi->isVisible());
        QVERIFY(macd->isVisible());
        QVERIFY(splitter->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        // Being replaced by another indicator does not count as being hidden: RSI went off when
        // MACD came, yet nothing is remembered.
        QVERIFY(!chart->rememberedSubChartIndicant());
        QCOMPARE(chart->indicantList()->getSubChartIndicant(false), macd);
        // Selected beforehand, so that the check after hiding shows the selection being dropped
        // along with the indicator.
        macd->setFlag(TEVCLIENT_IndicantInterface::Selected, true);
        chart->setIndicantVisible(macdName, false);
        QVERIFY(!macd->testFlag(TEVCLIENT_IndicantInterface::Selected));
        QVERIFY(!splitter->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        QCOMPARE(chart->rememberedSubChartIndicant(), macd);
        // Has to come before the call with true, which changes the state: false merely looks for a
        // visible sub-chart indicator, while true switches the remembered one back on and returns
        // it.
        QVERIFY(!chart->indicantList()->getSubChartIndicant(false));
        QCOMPARE(chart->indicantList()->getSubChartIndicant(true), macd);
        QVERIFY(macd->isVisible());
        QStringList names;
        chart->getIndicantNames(names);
        QCOMPARE(names.indexOf(kRsi), 0);
        QVERIFY(names.contains(macdName));
        // On without its pane, it is not on the chart; shown, it is.
        QVERIFY(!chart->getIndicantVisible(macdName));
        chart->setIndicantVisible(macdName, true);
        QVERIFY(chart->getIndicantVisible(macdName));
        QVERIFY(!chart->getIndicantVisible(QStringLiteral("x")));
        // An unknown name must not bring up some other indicator in its place.
        chart->setIndicantVisible(QStringLiteral("x"), true);
        QVERIFY(!rsi->isVisible());
    }

    // A sub-chart indicator saved visible comes back with its pane shown.
    void savedSubChartComesBackWithItsPane()
    {
        const QString macdName = QStringLiteral("MACD 指数平滑异同平均线 (副图)");
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M5);
        chart->setIndicantVisible(macdName, true);
        // After the deletion showWidget has to build a new chart, so what follows comes from the
        // file and not from the old widget's memory.
        delete chart;  // saves the settings
        chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M5);
        QVERIFY(chart->getIndicantVisible(macdName));
        QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        QCOMPARE(chart->indicantList()->getSubChartIndicant(false)->name(), macdName);
    }

    // A hand-edited file that marks two sub-chart indicators visible: one is shown.
    void twoSavedSubChartsShowOne()
    {
        const QString macdName = QStringLiteral("MACD 指数平滑异同平均线 (副图)");
        QMap<QString, int> visibility;
        visibility.insert(kRsi, 1);
        visibility.insert(macdName, 1);
        writeFile(settingsPath(QStringLiteral("AG")), ChartSettingsFile::encode(savedBlock(), visibility));
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M5);
        int shown = 0;
        // The list holds series as well as indicators; those with a parent belong to another item
        // and are not counted.
        for (const TEVCLIENT_IndicantInterface* item : chart->indicantList()->items())
            shown += !item->parent() && item->isSubChart() && item->isVisible();
        QCOMPARE(shown, 1);
        QVERIFY(chart->splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
    }

    // A write that cannot finish leaves the old file whole.
    void failedWriteKeepsTheOldFile()
    {
        const QByteArray old = settingsFile(20, savedBlock().toBytes());
        writeFile(settingsPath(QStringLiteral("AG")), old);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        // Makes the chart differ from the file, so a write that did go through would change the
        // bytes compared below.
        chart->setParam(S::Ma1, 99);

        // Files may not grow past 16 bytes (the test runs as any user, root too).
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the file size limit raises SIGXFSZ, which by default ends the process. When
        // it is ignored, the write fails with an error instead, and that is the case under test.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        // Lowers the soft limit alone, so the process may raise it again without special rights.
        // 16 bytes cannot hold even the 52-byte block.
        tiny.rlim_cur = 16;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &tiny), 0);
        chart->serialize(true);
        // Restored straight after the write and before any check, because a failing QCOMPARE
        // returns from the test and would leave the limit on for the tests after it. The signal
        // handler follows once the limit is lifted.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(readFile(settingsPath(QStringLiteral("AG"))), old);
        // The pattern also matches a partly written file left beside the real one under a longer
        // name.
        const QStringList left = QDir(QFileInfo(settingsPath(QStringLiteral("AG"))).absolutePath())
                                     .entryList(QStringList{QStringLiteral("WAG*")}, QDir::Files);
        QCOMPARE(left, QStringList{QStringLiteral("WAGSettings.dat")});
    }

    void codesThatNameNoFile_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("parent folder") << "../AG";
        // Two dots are refused even without a separator next to them.
        QTest::newRow("dots") << "A..G";
        QTest::newRow("slash") << "A/G";
        QTest::newRow("backslash") << "A\\G";
    }

    void codesThatNameNoFile()
    {
        QFETCH(QString, code);
        TEVCLIENT_GraphWidget chart;
        chart.setProductCode(code);
        QVERIFY(chart.settingsFilePath().isEmpty());
        // With no path there is nothing to read, so loading must still leave a usable chart with
        // the default periods.
        chart.serialize(false);
        QCOMPARE(params(chart.settings()), kDefaults);
        chart.serialize(true);
        const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        // Searches the whole data folder and its subfolders, since a code with a separator could
        // put the file somewhere other than the usual place.
        QDirIterator it(root, QStringList{QStringLiteral("*Settings.dat")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(!it.hasNext());
        QVERIFY(!QFile::exists(m_home.path() + QStringLiteral("/TevClient/AGSettings.dat")));
    }

    void sizeTable_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("timeType");
        // Holds getSpace, getHalfWidth and getLineWidth in that order. The space doubles with each
        // size index, from 1 at index 0 to 32 at index 5.
        QTest::addColumn<QList<int>>("spaceHalfLine");
        QTest::newRow("0") << 0 << int(ChartPeriod::M1) << QList<int>{1, 0, 1};
        QTest::newRow("1") << 1 << int(ChartPeriod::M1) << QList<int>{2, 0, 1};
        QTest::newRow("2") << 2 << int(ChartPeriod::M1) << QList<int>{4, 1, 1};
        QTest::newRow("3") << 3 << int(ChartPeriod::M1) << QList<int>{8, 2, 1};
        QTest::newRow("4") << 4 << int(ChartPeriod::M1) << QList<int>{16, 4, 2};
        QTest::newRow("5") << 5 << int(ChartPeriod::D1) << QList<int>{32, 11, 2};
        // The S1 period ignores the saved size: index 5 gives the same measures as index 0.
        QTest::newRow("intraday") << 5 << int(ChartPeriod::S1) << QList<int>{1, 0, 1};
    }

    void sizeTable()
    {
        QFETCH(int, size);
        QFETCH(int, timeType);
        QFETCH(QList<int>, spaceHalfLine);
        S saved = savedBlock();
        saved.setSizeIndex(size);
        writeFile(settingsPath(QStringLiteral("AG")), settingsFile(20, saved.toBytes()));
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), timeType);
        QCOMPARE((QList<int>{chart->getSpace(), chart->getHalfWidth(), chart->getLineWidth()}), spaceHalfLine);
    }

    // A step is allowed when the resulting index stays within 0 to 5: 2 + 3 = 5 passes, while 2 -
    // 3 = -1 and 5 + 1 = 6 do not.
    void canChangeSize_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("can");
        QTest::newRow("2 - 3") << 2 << -3 << false;
        QTest::newRow("2 + 3") << 2 << 3 << true;
        QTest::newRow("5 + 1") << 5 << 1 << false;
        QTest::newRow("0 - 1") << 0 << -1 << false;
        QTest::newRow("0 + 5") << 0 << 5 << true;
    }

    void canChangeSize()
    {
        QFETCH(int, size);
        QFETCH(int, step);
        QFETCH(bool, can);
        S saved = savedBlock();
        saved.setSizeIndex(size);
        writeFile(settingsPath(QStringLiteral("AG")), settingsFile(20, saved.toBytes()));
        QCOMPARE(m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1)->canChangeSize(step), can);
    }

    void switches_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<quint32>("bit");
        QTest::newRow("grid") << 0 << quint32(S::GridHidden);
        QTest::newRow("cross-hair") << 1 << quint32(S::CrossHidden);
        QTest::newRow("current-price line") << 2 << quint32(S::PriceLineHidden);
    }

    // Each switch stores the negated argument and repaints only on a change.
    void switches()
    {
        QFETCH(int, which);
        QFETCH(quint32, bit);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        QSignalSpy hovered(chart, &TEVCLIENT_GraphWidget::signal_UnderMouseItemChanged);
        auto set = [&](bool show) {
            if (which == 0)
                chart->showGrid(show);
            else if (which == 1)
                chart->showCross(show);
            else
                chart->showCurPriceLine(show);
        };
        for (bool show : {false, true, true}) {
            // Waits out the previous repaint, so that repaintPending() below answers for this call
            // alone.
            QTRY_VERIFY(!chart->repaintPending());
            // The bit means hidden, so the call changes something exactly when the bit equals
            // `show`. For a grid that starts hidden, show = false changes nothing, the first true
            // clears the bit, and the second true again changes nothing.
            const bool changes = bool(chart->settingsWord() & bit) == show;
            set(show);
            QCOMPARE(bool(chart->settingsWord() & bit), !show);
            QCOMPARE(chart->repaintPending(), changes);
        }
        // Switching the cross-hair also announces the candle under the pointer. Off, on, on gives
        // two signals, as the repeated call sends none; the other two switches send none at all.
        QCOMPARE(hovered.count(), which == 1 ? 2 : 0);

        chart->setExactConverterFlag(true);
        QVERIFY(chart->settingsWord() & S::ExactScroll);
        chart->setExactConverterFlag(false);
        QVERIFY(!(chart->settingsWord() & S::ExactScroll));
    }

    void constructionAndResize()
    {
        TEVCLIENT_GraphWidget chart;
        QCOMPARE(chart.minimumHeight(), 144);
        QCOMPARE(chart.size(), QSize(600, 400));
        QVERIFY(chart.testAttribute(Qt::WA_MouseTracking));
        QCOMPARE(chart.styleSheet(), QStringLiteral("color:#fafafa;"));
        QVERIFY(chart.isWaiting());  // no graph link
        QVERIFY(chart.settingsWord() & S::GridHidden);
        // There is a pool for every period number below Count, and asking for Count itself gives
        // null rather than reading past the end.
        for (int type = 0; type < ChartPeriod::Count; ++type)
            QVERIFY(chart.analysisPool(type));
        QVERIFY(!chart.analysisPool(ChartPeriod::Count));
        QVERIFY(chart.splitter()->isItemVisible(TEVCLIENT_GraphWidget::PricePane));
        QVERIFY(!chart.splitter()->isItemVisible(TEVCLIENT_GraphWidget::VolumePane));
        QVERIFY(!chart.splitter()->isItemVisible(TEVCLIENT_GraphWidget::IndicatorPane));
        // A hidden pane answers with an empty rectangle: from (0, 0) to (-1, -1) is width 0 and
        // height 0.
        QCOMPARE(chart.getRect(TEVCLIENT_GraphWidget::VolumePane, false), QRect(QPoint(0, 0), QPoint(-1, -1)));
        QVERIFY(chart.panelHost()->hasMouseTracking());
        auto* panels = qobject_cast<QVBoxLayout*>(chart.panelHost()->layout());
        QVERIFY(panels);
        QCOMPARE(panels->spacing(), 1);
        QCOMPARE(panels->contentsMargins(), QMargins(9, 1, 9, 9));

        chart.updateFlowingWidget();
        // Confirms the bit is set beforehand, so that finding it cleared after the resize proves
        // something.
        QVERIFY(chart.settingsWord() & S::PanelGeometryValid);
        chart.needUpdate(false);
        QResizeEvent resize(QSize(700, 400), QSize(600, 400));
        // Sent by hand because the chart is never shown. The widget keeps its own size; what is
        // tested is that the handler drops both the panel geometry and the drawn image.
        QApplication::sendEvent(&chart, &resize);
        QVERIFY(!(chart.settingsWord() & (S::PanelGeometryValid | S::BufferValid)));
    }

    // A chart deleted without its close event saves its settings and leaves
    // no pointer behind; quotes for its commodity are then merged safely.
    void deletedWithoutClosing()
    {
        const QString code = QStringLiteral("AG");
        m_manager->setServerAddr(QStringLiteral("127.0.0.1"), 1);
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(code, ChartPeriod::M5);
        // Gives the manager a second pointer to the chart besides the product entry's, and both
        // must be gone after the deletion.
        m_manager->setFocusWidget(chart);
        // Clears GridHidden, which a new chart has set, so finding it clear in the file proves
        // that the destructor saved this chart's state.
        chart->showGrid(true);
        delete chart;
        tProductEntry* entry = m_manager->product(code);
        QVERIFY(entry->chart == nullptr);
        QVERIFY(!entry->caches[ChartPeriod::M5].isOpen());
        S loaded;
        // Read without setting the stream version: a qint32 and a QByteArray are laid out alike in
        // both versions, and the map behind them is not read.
        QDataStream in(readFile(settingsPath(code)));
        qint32 version = 0;
        QByteArray block;
        in >> version >> block;
        QCOMPARE(version, 20);
        QVERIFY(loaded.fromBytes(block));
        QVERIFY(!loaded.testBit(S::GridHidden));

        auto price = QSharedPointer<tNewData>::create();
        price->code = code;
        price->time = LocalInstant::fromDateTime(QDateTime(QDate(2024, 3, 5), QTime(10, 0, 10)));
        price->price = 100.0;
        price->volume = 5;
        m_manager->slot_NewData(price);
        // The quote still makes a candle in the cache although its chart is gone and the cache is
        // no longer open.
        QCOMPARE(entry->caches[ChartPeriod::M5].totalCount(), 1);
        // No check follows these two calls: they walk the manager's charts, and a pointer left to
        // the deleted one would crash here.
        m_manager->updateAllWidgets(true);
        m_manager->updateAllWidgetsStyleSheet();
    }

    // The program ends with a chart open: the manager goes first.
    void managerGoesFirst()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("CU"), ChartPeriod::H1);
        chart->showCurPriceLine(false);
        // From here on m_manager must not be used. The chart outlives the manager and has to let
        // go of its cache, then still save its settings in its destructor without one.
        TEVCLIENT_DataManager::deleteGlobalDM();
        QVERIFY(!chart->currentCache());
        delete chart;
        QVERIFY(QFile::exists(settingsPath(QStringLiteral("CU"))));
    }

    void closingSavesOnce()
    {
        TEVCLIENT_GraphWidget* chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::M1);
        QSignalSpy closed(m_manager, &TEVCLIENT_DataManager::signal_graphWindowClose);
        QPointer<TEVCLIENT_GraphWidget> guard(chart);
        chart->close();
        // The chart still exists here, as its deletion waits for the event loop. The second close
        // must neither signal nor save again.
        chart->close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(QFile::exists(settingsPath(QStringLiteral("AG"))));
        // Removed while the chart is still alive, so a second save by its destructor would bring
        // the file back and be seen below.
        QFile::remove(settingsPath(QStringLiteral("AG")));
        QTRY_VERIFY(guard.isNull());
        // Its destructor did not write the file again.
        QVERIFY(!QFile::exists(settingsPath(QStringLiteral("AG"))));
    }

private:
    ChartTestHome m_home;
    // Set in init and not deleted by the tests through this pointer.
    TEVCLIENT_DataManager* m_manager = nullptr;
};

QTEST_MAIN(TestChartSettings)
#include "tst_chartsettings.moc"
