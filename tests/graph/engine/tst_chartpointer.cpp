// The chart's pointer where the pointer and the chart part without a motion
// over the chart: a popup's grab ending anywhere, a dialog opened from the
// chart's menu, the window moved, resized, maximised, minimised and
// restored, a layout moving the chart, the chart shown or hidden under the
// pointer. The window system's cursor (the offscreen platform's) is where the
// pointer really is; after each change, quote frames follow as on a busy
// feed, and the values the chart shows (the cross-hair's, the information
// line's, the MA panel's) name the candle under that cursor, the newest drawn
// one when the cursor is off the chart, while the chart on the screen equals
// the chart drawn whole: the cross-hair's lines stand whole where the values
// say the pointer is.
#include "ChartTestFixture.h"
#include "TEVCLIENT_ColorTable.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_FlowingWidget.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TEVCLIENT_IndicantInterface.h"
#include "TEVCLIENT_UiTexts.h"
#include "TestGraphServer.h"

#include <QBoxLayout>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QtTest>

namespace {
const QString kCode = QStringLiteral("AG");
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 0));
}

class TestChartPointer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ChartTestHome::configureApplication();
        qRegisterMetaType<QSharedPointer<tAtom>>();
    }

    void init()
    {
        QVERIFY(m_home.setUp(0));
        m_manager = m_home.manager();
        // A window as the client's: a strip above the chart (hidden), a side
        // panel left of it, and the chart.
        m_window = new QWidget;
        m_window->setGeometry(200, 150, 900, 560);
        auto* rows = new QVBoxLayout(m_window);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        m_strip = new QWidget;
        m_strip->setFixedHeight(25);
        m_strip->hide();
        rows->addWidget(m_strip);
        auto* columns = new QHBoxLayout;
        columns->setContentsMargins(0, 0, 0, 0);
        columns->setSpacing(0);
        rows->addLayout(columns, 1);
        m_side = new QWidget;
        m_side->setFixedWidth(160);
        columns->addWidget(m_side);
        m_chart = m_manager->showWidget(kCode, ChartPeriod::M1);
        columns->addWidget(m_chart, 1);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_chart->stopWaitingTimer();
        m_chart->setIndicantVisible(UiText::text(UiText::MaName), true);
        QList<QSharedPointer<tAtom>> atoms = TestGraphServer::generated(kCode, ChartPeriod::M1, kNow, 300);
        m_chart->currentCache()->dataResponse(atoms);
        m_chart->needUpdate(true);
        QTRY_VERIFY(m_chart->settings().testBit(TEVCLIENT_ChartSettings::BufferValid) && !m_chart->repaintPending());
        QVERIFY(m_chart->visibleAtoms().size() > 60);
        m_panel = m_chart->findChild<TEVCLIENT_FlowingWidget*>();
        QVERIFY(m_panel);
    }

    void cleanup()
    {
        QCursor::setPos(QPoint(5, 5));
        QCoreApplication::processEvents();
        if (m_chart)
            m_chart->setParent(nullptr);
        delete m_window;
        m_home.tearDown();
    }

    // Each way, from a pointer resting where `from` says: over a candle of
    // the chart, over the side panel by the chart, or over the chart's place
    // (the chart hidden first); a popup closes with the pointer at `to`:
    // over another candle, the side panel, or off the window.
    void thePointerTheChartReallyHas_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("to");
        // A popup's grab ends with the pointer anywhere.
        QTest::newRow("menu closed by Escape over another candle") << "candle" << "menu escape" << "another candle";
        QTest::newRow("menu closed by Escape over the side panel") << "candle" << "menu escape" << "side";
        QTest::newRow("menu closed by Escape off the window") << "candle" << "menu escape" << "outside";
        QTest::newRow("menu entry chosen, pointer off the window") << "candle" << "menu choose" << "outside";
        QTest::newRow("dialog from the menu closed over the side panel") << "candle" << "menu dialog" << "side";
        QTest::newRow("dialog from the menu closed off the window") << "candle" << "menu dialog" << "outside";
        QTest::newRow("popup of another widget closed off the window") << "candle" << "popup" << "outside";
        // The window moves, the pointer rests.
        QTest::newRow("window moved a little") << "candle" << "move 37 -21" << "";
        QTest::newRow("window moved, the side panel under the pointer") << "candle" << "move 400 0" << "";
        QTest::newRow("window moved from under the pointer") << "candle" << "move 1200 0" << "";
        QTest::newRow("window moved, the chart under the pointer") << "side" << "move -120 0" << "";
        QTest::newRow("window resized") << "candle" << "resize" << "";
        QTest::newRow("window maximised") << "candle" << "maximise" << "";
        QTest::newRow("window minimised and restored") << "candle" << "minimise" << "";
        // A layout moves the chart, or the chart shows or hides.
        QTest::newRow("strip shown above the chart") << "candle" << "strip" << "";
        QTest::newRow("side panel hidden, the chart under the pointer") << "side" << "side hide" << "";
        QTest::newRow("side panel shown beside the chart") << "candle" << "side show" << "";
        QTest::newRow("chart hidden") << "candle" << "chart hide" << "";
        QTest::newRow("chart shown under the pointer") << "place" << "chart show" << "";
        QTest::newRow("chart shown, then settled lower") << "place" << "chart show strip" << "";
    }
    void thePointerTheChartReallyHas()
    {
        QFETCH(QString, from);
        QFETCH(QString, change);
        QFETCH(QString, to);
        if (change == QLatin1String("side show"))
            m_side->hide();
        if (from == QLatin1String("place"))
            m_chart->hide();
        QCoreApplication::processEvents();
        rest(from);
        if (from == QLatin1String("candle")) {
            // The chart heard the pointer: its cross-hair stands there.
            quoteFrame();
            QCOMPARE(m_chart->hoveredAtom(), m_chart->atomForValues(m_chart->mapFromGlobal(QCursor::pos())));
        }

        const QStringList words = change.split(QLatin1Char(' '));
        if (words.first() == QLatin1String("menu")) {
            openMenu(words.at(1), to);
        } else if (change == QLatin1String("popup")) {
            // A popup another widget opened, closed by Escape elsewhere.
            QMenu menu;
            menu.addAction(QStringLiteral("entry"));
            runPopup(menu, m_side->mapToGlobal(QPoint(10, 10)), QString(), to);
        } else if (words.first() == QLatin1String("move")) {
            m_window->move(m_window->pos() + QPoint(words.at(1).toInt(), words.at(2).toInt()));
        } else if (change == QLatin1String("resize")) {
            m_window->resize(m_window->width() + 150, m_window->height() - 40);
        } else if (change == QLatin1String("maximise")) {
            m_window->showMaximized();
        } else if (change == QLatin1String("minimise")) {
            // The window system tells the window the pointer left it as it
            // goes, and came in again as it is back.
            QWindow* handle = m_window->windowHandle();
            m_window->showMinimized();
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(handle, &leave);
            quoteFrame();
            m_window->showNormal();
            QCoreApplication::processEvents();
            const QPoint global = QCursor::pos();
            QEnterEvent enter(handle->mapFromGlobal(global), handle->mapFromGlobal(global), global);
            QCoreApplication::sendEvent(handle, &enter);
        } else if (change == QLatin1String("strip")) {
            m_strip->show();
        } else if (words.first() == QLatin1String("side")) {
            m_side->setVisible(words.at(1) == QLatin1String("show"));
        } else if (words.first() == QLatin1String("chart")) {
            m_chart->setVisible(words.at(1) == QLatin1String("show"));
            if (words.size() > 2) {
                QCoreApplication::processEvents();
                m_strip->show();
            }
        }
        QCoreApplication::processEvents();

        // Quotes flow: each with its frame.
        for (int k = 0; k < 3; ++k)
            quoteFrame();
        if (QTest::currentTestFailed())
            return;
        const QPoint cursor = QCursor::pos();
        const QWidget* under = QApplication::widgetAt(cursor);
        const bool over = m_chart->isVisible() && under && (under == m_chart || m_chart->isAncestorOf(under));
        const QPoint local = m_chart->mapFromGlobal(cursor);
        const QSharedPointer<tAtom> expected = m_chart->atomForValues(over ? local : QPoint(-1, -1));
        QVERIFY(expected);
        QVERIFY2(m_chart->hoveredAtom() == expected,
                 qPrintable(QStringLiteral("candle %1, not %2")
                                .arg(m_chart->hoveredAtom() ? m_chart->hoveredAtom()->screenIndex : -1)
                                .arg(expected->screenIndex)));
        if (!m_chart->isVisible())
            return;

        // The screen, once the panel's text came, against the chart drawn whole.
        QTRY_VERIFY(!m_panel->textPending() && !m_chart->repaintPending());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QPoint at = m_chart->mapTo(m_window, QPoint(0, 0));
        const QImage shown = m_window->screen()
                                 ->grabWindow(m_window->winId(), at.x(), at.y(), m_chart->width(), m_chart->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage whole = m_chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(shown.size(), whole.size());
        QVERIFY2(shown == whole, "the chart on the screen is not the chart drawn whole");
        // The cross-hair's upright line over the whole price pane where the
        // pointer is over it, none where it is off the chart.
        const QRect price = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const QRgb ink = m_manager->getColor(TEVCLIENT_ColorTable::Text).rgb();
        // The MA panel stands over the pane's top rows.
        const QRect panel(m_panel->mapTo(m_chart, QPoint(0, 0)), m_panel->size());
        int upright = 0;
        int rows = 0;
        if (price.left() < local.x() && local.x() < price.right()) {
            for (int y = price.top() + 1; y < price.bottom(); ++y) {
                if (m_panel->isVisible() && panel.contains(local.x(), y))
                    continue;
                ++rows;
                upright += shown.pixel(local.x(), y) == ink;
            }
        }
        if (over && price.contains(local))
            QCOMPARE(upright, rows);
        else
            QVERIFY(upright < rows / 2 || rows == 0);
        // Its level line across the pane at the pointer's row.
        int level = 0;
        int columns = 0;
        if (price.top() < local.y() && local.y() < price.bottom()) {
            for (int x = price.left() + 1; x < price.right(); ++x) {
                if (m_panel->isVisible() && panel.contains(x, local.y()))
                    continue;
                ++columns;
                level += shown.pixel(x, local.y()) == ink;
            }
        }
        if (over && price.contains(local))
            QCOMPARE(level, columns);
        else
            QVERIFY(level < columns / 2 || columns == 0);
        // The MA panel's text is the expected candle's.
        const QString panelText = m_panel->labelText();
        m_panel->updateText(expected.data());
        QCOMPARE(panelText, m_panel->labelText());
    }

private:
    // The pointer put at a resting place, as the mouse moves it there.
    void rest(const QString& where)
    {
        if (where.isEmpty())
            return;
        const QRect price = m_chart->getRect(TEVCLIENT_GraphWidget::PricePane, false);
        const int space = m_chart->getSpace();
        const int newest = m_chart->visibleAtoms().size() - 1;
        QPoint global;
        if (where.endsWith(QLatin1String("candle"))) {
            // A candle a third in, or another one two thirds in.
            const int candle = where == QLatin1String("candle") ? newest / 3 : newest * 2 / 3;
            global = m_chart->mapToGlobal(QPoint(m_chart->firstCandleX() + candle * space, price.center().y()));
        } else if (where == QLatin1String("side")) {
            global = m_side->mapToGlobal(QPoint(m_side->width() - 20, m_side->height() / 2));
        } else if (where == QLatin1String("place")) {
            global = m_window->mapToGlobal(QPoint(m_window->width() / 2, m_window->height() / 2));
        } else {
            global = m_window->geometry().bottomRight() + QPoint(60, 40);
        }
        QCursor::setPos(global);
        QCoreApplication::processEvents();
    }

    // A quote into the newest candle, and the frame it asks for painted.
    void quoteFrame()
    {
        const QSharedPointer<tAtom> last = m_chart->currentCache()->atoms().last();
        ++m_quotes;
        const bool changed = ChartFixture::sendQuote(*m_chart->currentCache(), kCode, last->time.addSecs(1),
                                                     last->lastPrice + (m_quotes % 2 ? 0.05 : -0.03),
                                                     last->volume + 10, m_chart);
        QVERIFY(changed);
        QDeadlineTimer deadline(10000);
        while (m_chart->repaintPending() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        QVERIFY(!m_chart->repaintPending());
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // A popup at `at`: while it holds the pointer (its window hears nothing
    // of it) a frame is drawn and the pointer goes to `to`; then it closes
    // by choosing the entry of that text, or by Escape when none is given.
    // Returns the entry chosen.
    QAction* runPopup(QMenu& menu, const QPoint& at, const QString& entry, const QString& to)
    {
        ChartFixture::PointerEventsHeld grab;
        QWindow* handle = m_window->windowHandle();
        QAction* chosen = nullptr;
        QTimer::singleShot(0, &menu, [&] {
            handle->installEventFilter(&grab);
            quoteFrame();
            rest(to);
            if (entry.isEmpty()) {
                QTest::keyClick(&menu, Qt::Key_Escape);
                return;
            }
            for (QAction* action : menu.actions()) {
                if (action->text() == entry)
                    chosen = action;
            }
            menu.hide();
        });
        menu.exec(at);
        handle->removeEventFilter(&grab);
        return chosen;
    }

    // The chart's context menu at the resting pointer, opened as a right
    // click opens it; while it holds the pointer, the pointer goes to `to`
    // (the window hears nothing of it), then the menu closes: by Escape,
    // by choosing an entry, or by choosing the colour entry, whose dialog
    // is then closed.
    void openMenu(const QString& how, const QString& to)
    {
        m_chart->setMenuRunner([&](QMenu& menu, const QPoint& globalPos) -> QAction* {
            QString entry;
            if (how != QLatin1String("escape"))
                entry = UiText::text(how == QLatin1String("dialog") ? UiText::MenuColors : UiText::MenuGrid);
            QAction* chosen = runPopup(menu, globalPos, entry, to);
            if (how == QLatin1String("dialog")) {
                // The dialog opens over the window and closes with the pointer at `to`.
                QTimer::singleShot(0, m_window, [this, to] {
                    QWidget* dialog = QApplication::activeModalWidget();
                    QVERIFY(dialog);
                    rest(to);
                    quoteFrame();
                    static_cast<QDialog*>(dialog)->reject();
                });
            }
            return chosen;
        });
        const QPoint global = QCursor::pos();
        QContextMenuEvent event(QContextMenuEvent::Mouse, m_chart->mapFromGlobal(global), global);
        QCoreApplication::sendEvent(m_chart, &event);
        m_chart->setMenuRunner(TEVCLIENT_GraphWidget::MenuRunner());
    }

    ChartTestHome m_home;
    TEVCLIENT_DataManager* m_manager = nullptr;
    QWidget* m_window = nullptr;
    QWidget* m_strip = nullptr;
    QWidget* m_side = nullptr;
    QPointer<TEVCLIENT_GraphWidget> m_chart;
    TEVCLIENT_FlowingWidget* m_panel = nullptr;
    int m_quotes = 0;
};

QTEST_MAIN(TestChartPointer)
#include "tst_chartpointer.moc"
