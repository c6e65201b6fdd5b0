// The nine indicator settings dialogs, answered through the modal answerer:
// their forms and spin ranges, OK writing the settings block fields and the
// colours (and saving the colour table), "默认" restoring the defaults,
// Cancel changing nothing, the MA line boxes keeping two lines, and the
// keyboard left to the dialog while it runs.
#include "ChartTestFixture.h"
#include "ModalAnswerer.h"
#include "TEVCLIENT_ColorComboBox.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantList.h"
#include "TEVCLIENT_IndicantSeries.h"

#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
// Runs every settings dialog through the same checks, driven by one table: dialogs() lists each
// dialog's widgets, ranges and texts, and the data-driven tests fetch a row index and look the
// rest up there. A dialog call blocks, so each test first gives ModalAnswerer a handler that edits
// the form and clicks a button, and checks the stored state once the call has returned. The chart
// and manager are fetched anew for each row by init(), while colours go through the global
// g_colorTable and its file on disk.
typedef TEVCLIENT_ChartSettings S;

// Ties a spin box, found by its Qt object name, to the setting it edits, so one loop can check the
// form and another the stored value.
struct SpinRow
{
    const char* name;
    int minimum;
    int maximum;
    S::Param param;
};
// Here series is the key into the colour table, not a text on the form; for CCI it is the
// indicator's full name.
struct ColorRow
{
    const char* name;
    const char* series;
};
struct DialogRow
{
    const char* indicator;
    const char* title;
    const char* okText;
    const char* cancelName;
    const char* cancelText;
    QList<SpinRow> spins;
    QList<ColorRow> colors;
    // True for MA and PBX, where defaultsRestore() hides a line first and expects every line to be
    // visible again afterwards.
    bool lineBoxes;
};

const QList<DialogRow>& dialogs()
{
    // Built on the first call and kept until exit, so the references to rows that the tests hold
    // stay valid.
    static const QList<DialogRow> rows{
        {"MA 移动平均线 (主图)", "MA 移动平均线设置", "确定", "cancel", "取消",
         {{"sp1", 5, 300, S::Ma1}, {"sp2", 5, 300, S::Ma2}, {"sp3", 5, 300, S::Ma3}, {"sp4", 5, 300, S::Ma4},
          {"sp5", 5, 300, S::Ma5}, {"sp6", 5, 300, S::Ma6}},
         {{"c1", "MA1"}, {"c2", "MA2"}, {"c3", "MA3"}, {"c4", "MA4"}, {"c5", "MA5"}, {"c6", "MA6"}},
         true},
        {"PBX 瀑布线 (主图)", "PBX 瀑布线设置", "确定", "cancel", "取消",
         {{"sp1", 4, 300, S::Pbx1}, {"sp2", 4, 300, S::Pbx2}, {"sp3", 4, 300, S::Pbx3}, {"sp4", 4, 300, S::Pbx4},
          {"sp5", 4, 300, S::Pbx5}, {"sp6", 4, 300, S::Pbx6}},
         {{"c1", "PBX1"}, {"c2", "PBX2"}, {"c3", "PBX3"}, {"c4", "PBX4"}, {"c5", "PBX5"}, {"c6", "PBX6"}},
         true},
        {"BOLL 布林带 (主图)", "BOLL 布林带设置", "确定", "cancel", "取消",
         {{"sp0", 10, 40, S::BollPeriod}, {"sp1", 1, 8, S::BollWidth}},
         {{"c0", "BOLL UPPER"}, {"c1", "BOLL MID"}, {"c2", "BOLL LOWER"}},
         false},
        {"DKX 多空线 (主图)", "DKX 多空线设置", "确定", "cancel", "返回", {{"spin", 1, 250, S::DkxAverage}},
         {{"cd", "DKX"}, {"cb", "DKXMA"}}, false},
        {"MMV 移中平均线 (主图)", "MMV 移中平均线设置", "确定", "cancel", "取消", {{"sp", 3, 121, S::MmvPeriod}},
         {{"c1", "MMV MA1"}, {"c2", "MMV MA2"}}, false},
        {"CCI 顺势指标 (副图)", "CCI 顺势指标设置", "确定", "cancel", "取消", {{"sp", 2, 100, S::CciPeriod}},
         {{"c", "CCI 顺势指标 (副图)"}}, false},
        {"ROC 变动速率 (副图)", "ROC 变动速率设置", "确定", "cancel", "取消",
         {{"sp0", 1, 100, S::RocPeriod}, {"sp1", 1, 50, S::RocAverage}}, {{"c0", "ROC"}, {"c1", "ROC MA"}}, false},
        {"MACD 指数平滑异同平均线 (副图)", "MACD 指数平滑异同移动平均线设置", "确认", "cancel", "取消",
         {{"sp0", 5, 40, S::MacdShort}, {"sp1", 20, 100, S::MacdLong}, {"sp2", 2, 60, S::MacdSignal}},
         {{"cdiff", "MACD DIFF"}, {"cdea", "MACD DEA"}}, false},
        {"DMA 平均线差 (副图)", "DMA 平均线差设置", "确定", "pushButton_3", "取消",
         {{"sp0", 2, 255, S::DmaShort}, {"sp1", 10, 255, S::DmaLong}, {"sp2", 1, 255, S::DmaAverage}},
         {{"cddd", "DMA DDD"}, {"cama", "DMA AMA"}}, false},
    };
    return rows;
}

// Searches the whole tree under parent, not just direct children. A missing widget gives null, and
// the warning puts its name in the test log.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning() << "no child" << name;
    return found;
}

// Gives each index its own colour, (10, 20, 30) for 0 and (11, 22, 33) for 1, so two colour fields
// wired to each other's series would fail the comparison.
QColor userColor(int i)
{
    return QColor::fromRgb(10 + i, 20 + 2 * i, 30 + 3 * i);
}
}

class TestSettingDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
    }

    // QtTest calls this before every test function and again for every data row. If setUp() fails,
    // QVERIFY returns before the manager is fetched, and QtTest skips the test itself.
    void init()
    {
        QVERIFY(m_home.setUp());
        m_manager = m_home.manager();
        m_chart = m_manager->showWidget(QStringLiteral("AG"), ChartPeriod::D1);
    }

    void cleanup()
    {
        m_home.tearDown();
    }

    void each_data()
    {
        QTest::addColumn<int>("row");
        // Passing the index instead of the row spares DialogRow from being registered as a
        // metatype. The title serves as the row's tag in the test output.
        for (int i = 0; i < dialogs().size(); ++i)
            QTest::newRow(dialogs()[i].title) << i;
    }

    // The form, then OK: every field reaches the settings block and the
    // colour table, which is saved; the chart's settings file too.
    void each()
    {
        QFETCH(int, row);
        const DialogRow& d = dialogs()[row];
        const QString name = QString::fromUtf8(d.indicator);
        // Set by the handler and checked after the call. Without it, a dialog that failed to open
        // would skip all of the form checks unnoticed.
        bool ran = false;
        ModalAnswerer answerer;
        // Checks return early on failure; the handler still ends the dialog.
        auto inspect = [&](QDialog* dialog) {
            ran = true;
            // Some getter must be registered while the dialog runs; the matching check after the
            // call expects the count to be back at 0.
            QVERIFY(m_manager->keyboardGetterCount() > 0);
            QCOMPARE(dialog->windowTitle(), QString::fromUtf8(d.title));
            // The mask drops the hint bits and leaves the window type. Qt::Dialog contains the
            // Qt::Window bit plus one more, so a dialog that kept its default type would fail
            // here.
            QCOMPARE(dialog->windowFlags() & Qt::WindowType_Mask, Qt::Window);
            QCOMPARE(child<QPushButton>(dialog, "dft")->text(), QStringLiteral("默认"));
            QCOMPARE(child<QPushButton>(dialog, "ok")->text(), QString::fromUtf8(d.okText));
            // The cancel button is looked up by the row's own name because DMA calls it
            // pushButton_3. DKX also labels it differently from the others.
            QCOMPARE(child<QPushButton>(dialog, d.cancelName)->text(), QString::fromUtf8(d.cancelText));
            int i = 0;
            for (const SpinRow& spin : d.spins) {
                auto* box = child<QSpinBox>(dialog, spin.name);
                QCOMPARE(box->minimum(), spin.minimum);
                QCOMPARE(box->maximum(), spin.maximum);
                // A default below the box's minimum is expected to show as the minimum. A default
                // above the maximum is not allowed for.
                QCOMPARE(box->value(), S::paramDefault(spin.param) < spin.minimum ? spin.minimum
                                                                                  : S::paramDefault(spin.param));
                // Counting down from the maximum gives neighbouring boxes with the same range
                // different values: MA gets 300, 299 and so on to 295. The results stay in range
                // even for BOLL's narrow second box, which gets 8 - 1 = 7.
                box->setValue(spin.maximum - i++);
            }
            i = 0;
            for (const ColorRow& color : d.colors) {
                auto* field = child<TEVCLIENT_ColorComboBox>(dialog, color.name);
                // The colour field must be a direct child of the dialog, which the recursive
                // search in child() would not prove.
                QCOMPARE(field->parent(), dialog);
                // With false the table gives the colour in use, and with true the default one;
                // defaultsRestore() relies on the same pair.
                QCOMPARE(field->color(), g_colorTable->getNamedColor(QString::fromUtf8(color.series), false));
                field->setColor(userColor(i++));
            }
            // Catches a colour field on the form that the row does not list, which the loop above
            // cannot notice.
            QCOMPARE(dialog->findChildren<TEVCLIENT_ColorComboBox*>().size(), d.colors.size());
        };
        answerer.setDialogHandler([&](QDialog* dialog) {
            inspect(dialog);
            child<QPushButton>(dialog, "ok")->click();
        });
        // Must be read before the dialog opens, as OK rewrites the file. An absent file reads as
        // empty, so a first save also counts as a change.
        const QByteArray colorsBefore = readColorFile();
        // Opens the dialog by indicator name through the chart, where the other tests call
        // showSettingDialog() on the indicator. It returns only after the handler has closed the
        // dialog.
        m_chart->startIndicantSetting(name);
        QVERIFY(ran);
        QCOMPARE(m_manager->keyboardGetterCount(), 0);
        // Restarts the count so that the expected values come out in the order the handler entered
        // them; both loops must walk the row in the same order.
        int i = 0;
        for (const SpinRow& spin : d.spins)
            QCOMPARE(m_chart->getParam(spin.param), spin.maximum - i++);
        i = 0;
        for (const ColorRow& color : d.colors)
            QCOMPARE(g_colorTable->getNamedColor(QString::fromUtf8(color.series), false), userColor(i++));
        QVERIFY(readColorFile() != colorsBefore);
        QVERIFY(QFile::exists(m_chart->settingsFilePath()));
    }

    void defaultsRestore_data()
    {
        each_data();
    }

    // "默认" then OK: the defaults and the default colours, every line shown.
    void defaultsRestore()
    {
        QFETCH(int, row);
        const DialogRow& d = dialogs()[row];
        TEVCLIENT_IndicantInterface* indicator = ChartFixture::indicatorNamed(m_chart, QString::fromUtf8(d.indicator));
        // Puts a known, valid value in each setting, such as 6 for the MA periods, so that
        // restoring has something to replace wherever the default differs.
        for (const SpinRow& spin : d.spins)
            m_chart->setParam(spin.param, spin.minimum + 1);
        for (const ColorRow& color : d.colors)
            g_colorTable->setNamedColor(QString::fromUtf8(color.series), Qt::darkCyan);
        // Hides one of the lines, which the default button must tick again. Only rows with line
        // boxes are touched, as the table promises child lines for no others.
        if (d.lineBoxes)
            indicator->children().at(0)->setFlag(TEVCLIENT_IndicantInterface::Visible, false);
        ModalAnswerer answerer;
        // Both clicks are needed: the default button changes just the form, as
        // cancelChangesNothing() shows, and OK carries it to the chart.
        answerer.setDialogHandler([&](QDialog* dialog) {
            child<QPushButton>(dialog, "dft")->click();
            child<QPushButton>(dialog, "ok")->click();
        });
        QVERIFY(indicator->showSettingDialog(m_chart));
        // A default under the box's minimum is written back as that minimum, the same rule each()
        // applies to the value shown.
        for (const SpinRow& spin : d.spins)
            QCOMPARE(m_chart->getParam(spin.param), qMax(spin.minimum, S::paramDefault(spin.param)));
        for (const ColorRow& color : d.colors) {
            const QString series = QString::fromUtf8(color.series);
            // Comparing the colour in use with the table's own default keeps colour values out of
            // the test.
            QCOMPARE(g_colorTable->getNamedColor(series, false), g_colorTable->getNamedColor(series, true));
        }
        if (d.lineBoxes) {
            for (const TEVCLIENT_IndicantInterface* line : indicator->children())
                QVERIFY(line->isVisible());
        }
    }

    void cancelChangesNothing_data()
    {
        each_data();
    }

    // Edits, "默认", then Cancel: nothing reaches the chart or the colours.
    void cancelChangesNothing()
    {
        QFETCH(int, row);
        const DialogRow& d = dialogs()[row];
        TEVCLIENT_IndicantInterface* indicator = ChartFixture::indicatorNamed(m_chart, QString::fromUtf8(d.indicator));
        for (const SpinRow& spin : d.spins)
            m_chart->setParam(spin.param, spin.minimum + 1);
        // The snapshots come after the setup above, whose setParam() calls would otherwise count
        // as a change. The colour map is a copy, so later edits to the table cannot alter it.
        const QByteArray block = m_chart->settings().toBytes();
        const TEVCLIENT_ColorTable::NamedMap colors = g_colorTable->named();
        const QByteArray colorsBefore = readColorFile();
        ModalAnswerer answerer;
        answerer.setDialogHandler([&](QDialog* dialog) {
            // Finds the widgets by type, not from the row, so a field missing from the table is
            // edited as well.
            for (QSpinBox* box : dialog->findChildren<QSpinBox*>())
                box->setValue(box->maximum());
            for (TEVCLIENT_ColorComboBox* field : dialog->findChildren<TEVCLIENT_ColorComboBox*>())
                field->setColor(Qt::red);
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                box->setChecked(false);
            // Pressed after the edits, so a default button that wrote straight to the chart or
            // colour table would be caught by the comparisons below.
            child<QPushButton>(dialog, "dft")->click();
            child<QPushButton>(dialog, d.cancelName)->click();
        });
        // The result tells how the dialog ended: false after Cancel, true after OK in the other
        // tests.
        QVERIFY(!indicator->showSettingDialog(m_chart));
        QCOMPARE(m_chart->settings().toBytes(), block);
        QVERIFY(g_colorTable->named() == colors);
        QCOMPARE(readColorFile(), colorsBefore);
        for (const TEVCLIENT_IndicantInterface* line : indicator->children())
            QVERIFY(line->isVisible());
    }

    // A click can never leave fewer than two lines ticked.
    void lineBoxesKeepTwo()
    {
        TEVCLIENT_IndicantInterface* ma = ChartFixture::indicatorNamed(m_chart, QStringLiteral("MA 移动平均线 (主图)"));
        for (int i = 0; i < 3; ++i)
            ma->children().at(i)->setFlag(TEVCLIENT_IndicantInterface::Visible, false);
        ModalAnswerer answerer;
        // Kept apart from the handler because a failing QVERIFY returns from this lambda alone; OK
        // is still clicked and the dialog ends.
        auto clicks = [&](QDialog* dialog) {
            auto* four = child<QCheckBox>(dialog, "cob4");
            auto* five = child<QCheckBox>(dialog, "cob5");
            QVERIFY(four->isChecked());
            four->click();  // three ticked: allowed
            QVERIFY(!four->isChecked());
            five->click();  // two ticked: ticked again at once
            QVERIFY(five->isChecked());
        };
        answerer.setDialogHandler([&](QDialog* dialog) {
            clicks(dialog);
            child<QPushButton>(dialog, "ok")->click();
        });
        QVERIFY(ma->showSettingDialog(m_chart));
        QVERIFY(!ma->children().at(3)->isVisible());
        QVERIFY(ma->children().at(4)->isVisible());
        QVERIFY(ma->children().at(5)->isVisible());
    }

    // A stored period outside the box's range shows as the nearer bound and
    // is written back so.
    void storedValueOutsideTheRange()
    {
        // One value lies below the 5 to 300 range and one above it, so both bounds are exercised.
        m_chart->setParam(S::Ma1, 0);
        m_chart->setParam(S::Ma2, 1000);
        ModalAnswerer answerer;
        // Starts outside the box's range, so a handler that did not run cannot pass for a correct
        // value.
        int shown = -1;
        answerer.setDialogHandler([&](QDialog* dialog) {
            shown = child<QSpinBox>(dialog, "sp1")->value();
            child<QPushButton>(dialog, "ok")->click();
        });
        QVERIFY(ChartFixture::indicatorNamed(m_chart, QStringLiteral("MA 移动平均线 (主图)"))->showSettingDialog(m_chart));
        QCOMPARE(shown, 5);
        QCOMPARE(m_chart->getParam(S::Ma1), 5);
        QCOMPARE(m_chart->getParam(S::Ma2), 300);
    }

    // RSI, BBI and ASI have no dialog.
    void withoutDialog()
    {
        for (const char* name : {"RSI 相对强弱指标 (副图)", "BBI 多空指数 (主图)", "ASI 震动升降指标 (副图)"}) {
            TEVCLIENT_IndicantInterface* indicator = ChartFixture::indicatorNamed(m_chart, QString::fromUtf8(name));
            QVERIFY(!indicator->testFlag(TEVCLIENT_IndicantInterface::HasSettings));
            // No ModalAnswerer is set up here: the call has to return false by itself, without
            // opening anything that would wait for an answer.
            QVERIFY(!indicator->showSettingDialog(m_chart));
        }
    }

private:
    // Gives an empty array when the file cannot be opened, which lets callers compare contents
    // before and after without first checking that the file exists.
    static QByteArray readColorFile()
    {
        QFile file(TEVCLIENT_ColorTable::filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ChartTestHome m_home;
    // Both pointers are set again by init() for each test and are not deleted by this class.
    TEVCLIENT_DataManager* m_manager = nullptr;
    TEVCLIENT_GraphWidget* m_chart = nullptr;
};

QTEST_MAIN(TestSettingDialogs)
#include "tst_settingdialogs.moc"
