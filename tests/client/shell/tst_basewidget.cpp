// The base of the small tool windows: window flags, icon, delete-on-close,
// the keyboard guard it holds, and centring over the main window.
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "QOrvoClient_BaseWidget.h"
#include "QOrvoClient_MainWindow.h"
#include "TEVCLIENT_KeyboardGetter.h"

#include <QPointer>
#include <QtTest>

class TestBaseWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
    }

    void cleanupTestCase()
    {
        m_home.tearDown();
    }

    void windowBehaviour()
    {
        QWidget parent;
        const int before = TEVCLIENT_KeyboardGetter::liveCount();
        QPointer<QOrvoClient_BaseWidget> first = new QOrvoClient_BaseWidget(&parent);
        QPointer<QOrvoClient_BaseWidget> second = new QOrvoClient_BaseWidget(nullptr);
        QCOMPARE(TEVCLIENT_KeyboardGetter::liveCount(), before + 2);

        // A separate top-level window even with a parent, with the logo icon.
        QVERIFY(first->isWindow());
        QCOMPARE(first->windowFlags() & Qt::WindowType_Mask, Qt::Window);
        QCOMPARE(first->parentWidget(), &parent);
        QVERIFY(!first->windowIcon().isNull());
        QVERIFY(first->autoFillBackground());
        QVERIFY(first->testAttribute(Qt::WA_DeleteOnClose));

        // Closing deletes; the guards end one by one.
        first->show();
        first->close();
        QTRY_VERIFY(first.isNull());
        QCOMPARE(TEVCLIENT_KeyboardGetter::liveCount(), before + 1);
        second->show();
        second->close();
        QTRY_VERIFY(second.isNull());
        QCOMPARE(TEVCLIENT_KeyboardGetter::liveCount(), before);
    }

    void showCenteredOverTheMainWindow()
    {
        auto* main = new QOrvoClient_MainWindow(nullptr);
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->showNormal();
        // Above the smallest size the docks allow, so the geometry holds.
        main->setGeometry(100, 50, 1000, 700);
        QTRY_COMPARE(main->geometry(), QRect(100, 50, 1000, 700));
        // Larger than the main window: negative offsets, same centre.
        auto* window = new QOrvoClient_BaseWidget(main);
        window->resize(1200, 900);
        window->showCentered();
        QVERIFY(window->isVisible());
        const QRect frame = main->geometry();
        QCOMPARE(window->pos(), QPoint((frame.left() + frame.right()) / 2 - 600, (frame.top() + frame.bottom()) / 2 - 450));
        QVERIFY(window->x() < frame.left());
        delete window;
        delete main;
    }

private:
    ClientTestHome m_home;
};

QTEST_MAIN(TestBaseWidget)
#include "tst_basewidget.moc"
