// The indicator button: its menu lists the active chart's indicators with
// check marks, and the entry picked shows or hides that indicator.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_IndicantCtrlBtn.h"
#include "TEVCLIENT_GraphWidget.h"

#include <QMdiSubWindow>
#include <QTabWidget>
#include <QtTest>

// Clicks the indicator button over a real chart area and compares the menu it opens, and the
// chart's state afterwards, with what the active chart itself reports. One area and one button
// serve the whole run; the button is given no area, so the tests publish theirs through
// g_graphMdiArea. The data-driven test opens a chart for each row and leaves it open. The last
// test needs that area too, but with a page in front that is not a chart.
class TestIndicantButton : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        m_area = new QOrvoClient_GraphMdiArea;
        g_graphMdiArea = m_area;
        m_area->addWidgetWindow(new QWidget, Qt::WindowTitleHint, QStringLiteral("lastprice"),
                                QStringLiteral("商品信息"), false);
        m_area->show();
        m_button = new QOrvoClient_IndicantCtrlBtn;
        m_button->show();
        QCOMPARE(m_button->text(), QStringLiteral("常用指标"));
    }

    void cleanupTestCase()
    {
        delete m_button;
        m_area->closeGraphWindows();
        // Waits until only the lastprice page is left, so that the charts are gone before the area
        // is deleted.
        QTRY_COMPARE(m_area->tabWidget()->count(), 1);
        g_graphMdiArea = nullptr;
        delete m_area;
        m_home.tearDown();
    }

    void listsAndSwitches_data()
    {
        QTest::addColumn<QString>("pick");  // "shown", "hidden" or "none"
        QTest::newRow("show a hidden indicator") << "hidden";
        QTest::newRow("hide a shown indicator") << "shown";
        QTest::newRow("dismissed: nothing changes") << "none";
    }

    void listsAndSwitches()
    {
        QFETCH(QString, pick);
        m_area->slot_newGraphWindow(QStringLiteral("AG"));
        QTRY_VERIFY(m_area->currentGraphWidget());
        TEVCLIENT_GraphWidget* chart = m_area->currentGraphWidget();

        QStringList names;
        chart->getIndicantNames(names);
        QStringList expected;
        QString shown;
        QString hidden;
        QMap<QString, bool> before;
        for (const QString& name : names) {
            const bool visible = chart->getIndicantVisible(name);
            before.insert(name, visible);
            expected << (visible ? name + QStringLiteral(" [x]") : name);
            // Keeps the first name of each kind. With A and C visible and B not, the menu should
            // read "A [x]", "B", "C [x]", while shown is A and hidden is B.
            QString& first = visible ? shown : hidden;
            if (first.isEmpty())
                first = name;
        }
        // Without one of each kind, a row would have an empty name to pick.
        QVERIFY(!shown.isEmpty() && !hidden.isEmpty());
        const QString entry = pick == "shown" ? shown : pick == "hidden" ? hidden : QStringLiteral("<none>");

        ModalAnswerer answerer;
        answerer.chooseMenuEntry(entry);
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(answerer.menuTexts(), expected);
        if (pick == "none") {
            for (const QString& name : names)
                QCOMPARE(chart->getIndicantVisible(name), before.value(name));
        } else {
            // Only the pick: showing a sub-chart indicator may hide another.
            QCOMPARE(chart->getIndicantVisible(entry), !before.value(entry));
        }
    }

    void noMenuWithoutAnActiveChart()
    {
        // Tab 0 is the lastprice page added in initTestCase, which is no chart.
        m_area->tabWidget()->setCurrentIndex(0);
        QTRY_VERIFY(!m_area->currentGraphWidget());
        ModalAnswerer answerer;
        bool menuRan = false;
        answerer.setMenuHandler([&menuRan](QMenu*) { menuRan = true; });
        QTest::mouseClick(m_button, Qt::LeftButton);
        QVERIFY(!menuRan);
    }

private:
    ClientTestHome m_home;
    QOrvoClient_GraphMdiArea* m_area = nullptr;
    QOrvoClient_IndicantCtrlBtn* m_button = nullptr;
};

QTEST_MAIN(TestIndicantButton)
#include "tst_indicantbutton.moc"
