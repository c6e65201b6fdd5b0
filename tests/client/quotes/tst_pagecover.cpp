// Whether a widget's page in a sub-window area lies under another page: the
// kept answer agrees, after every change of the area, with one worked out
// afresh, and follows the pages as they are raised, shown, hidden,
// maximised, restored, added, removed and as the widget moves.
#include "PageCover.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QtTest>

#include <functional>

class TestPageCover : public QObject
{
    Q_OBJECT
private slots:
    void followsTheArea()
    {
        QMdiArea area;
        area.resize(400, 300);
        auto* board = new QWidget;
        QMdiSubWindow* own = area.addSubWindow(board);
        own->showMaximized();
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        // The board's child, as in the client: it goes with the board.
        auto& kept = *new PageCover(board);
        QCOMPARE(kept.page(), own);
        QCOMPARE(kept.covered(), false);

        QPointer<QMdiSubWindow> chart;
        QPointer<QMdiSubWindow> other;
        QMdiSubWindow* otherArea = nullptr;
        QMdiArea second;
        second.resize(400, 300);
        second.show();
        const struct
        {
            const char* what;
            std::function<void()> change;
            int covered;  // -1: as the area arranges its pages
        } steps[] = {
            {"a maximised chart added", [&] { chart = area.addSubWindow(new QWidget); chart->showMaximized(); }, 1},
            {"the board raised", [&] { own->raise(); }, 0},
            {"the chart raised", [&] { chart->raise(); }, 1},
            {"the chart restored", [&] { chart->showNormal(); }, 0},
            {"the chart maximised", [&] { chart->showMaximized(); }, 1},
            {"the chart hidden", [&] { chart->hide(); }, 0},
            {"the chart shown", [&] { chart->show(); }, 1},
            {"a page added and raised", [&] { other = area.addSubWindow(new QWidget); other->show(); other->raise(); }, -1},
            {"the board lowered under it", [&] { own->lower(); }, -1},
            {"that page restored", [&] { other->showNormal(); }, -1},
            {"that page removed", [&] { delete other; }, -1},
            {"the chart taken out of the area", [&] { area.removeSubWindow(chart); }, 0},
            {"the chart back, maximised", [&] { area.addSubWindow(chart); chart->showMaximized(); }, 1},
            {"the chart closed", [&] { delete chart; }, 0},
            {"the board moved to a page of another area",
             [&] { otherArea = second.addSubWindow(new QWidget); second.addSubWindow(new QWidget)->showMaximized();
                   otherArea->setWidget(board); board->show(); otherArea->raise(); }, 0},
            {"another page maximised and raised there",
             [&] { QMdiSubWindow* cover = second.subWindowList().last(); cover->showMaximized(); cover->raise(); }, 1},
        };
        for (const auto& step : steps) {
            step.change();
            QCoreApplication::sendPostedEvents();
            PageCover fresh(board);
            QVERIFY2(kept.page() == fresh.page(), step.what);
            QVERIFY2(kept.covered() == fresh.covered(), step.what);
            if (step.covered >= 0)
                QVERIFY2(kept.covered() == bool(step.covered), step.what);
        }
    }
};

QTEST_MAIN(TestPageCover)
#include "tst_pagecover.moc"
