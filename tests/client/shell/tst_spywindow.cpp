// The widget inspector offscreen: installed, it swallows clicks on other
// widgets but not its own; hovered widgets are stacked and dropped when
// deleted; the text editor edits a label; style sheets are read as UTF-8.
#include "../account/AccountWindowFixture.h"
#include "QSpyWindow.h"
#include "QtSpyWidget.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {
// Delivers the event straight to the widget, so hovering works without a real pointer. sendEvent
// returns only after application event filters and the widget have handled it, which lets callers
// check the result on the next line.
void enter(QWidget* widget)
{
    QEvent event(QEvent::Enter);
    QApplication::sendEvent(widget, &event);
}

void leave(QWidget* widget)
{
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
}
}

// Each test gets its own inspector and page from init(), while the account fixture and its main
// window last for the whole run. A test that changes the main window therefore has to put it back.
class TestSpyWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_fixture.setUp()); }
    void cleanupTestCase() { m_fixture.tearDown(); }

    void init()
    {
        m_spy = new QSpyWindow;
        m_spy->show();
        m_page = new QWidget;
        m_page->setObjectName("page");
        m_button = new QPushButton(QStringLiteral("按钮"), m_page);
        m_label = new QLabel(QStringLiteral("标签"), m_page);
        m_label->move(0, 40);
        m_page->resize(200, 100);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

    void cleanup()
    {
        // The button and label are children of the page and go with it. A label already deleted by
        // a test has left the page's child list, so it isn't deleted twice.
        delete m_spy;
        delete m_page;
    }

    void swallowsClicksOnlyWhileInstalled()
    {
        // The count is cumulative: it stays 0 after the swallowed click and reaches 1 once the
        // second press of the install button has unchecked it.
        QSignalSpy clicked(m_button, &QPushButton::clicked);
        auto* install = m_spy->findChild<QPushButton*>("but_install");
        QTest::mouseClick(install, Qt::LeftButton);
        QVERIFY(install->isChecked());  // the inspector's own buttons still work
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(install, Qt::LeftButton);
        QVERIFY(!install->isChecked());
        QTest::mouseClick(m_button, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void hoverStackAndDeletedWidget()
    {
        QtSpyWidget* spy = m_spy->spyWidget();
        m_spy->findChild<QPushButton*>("but_install")->click();
        enter(m_page);
        enter(m_label);
        // The stack keeps the order of entry, with the outer page first and the label inside it
        // last.
        QCOMPARE(spy->hoverStack(), (QList<QWidget*>{m_page, m_label}));
        QCOMPARE(spy->snapshotCount(), 2);
        // No Leave event comes before this deletion, so the destruction itself has to remove the
        // entry. The stack is checked at once, without running the event loop, so a delayed
        // removal would fail.
        delete m_label;
        QCOMPARE(spy->hoverStack(), QList<QWidget*>{m_page});
        QCOMPARE(spy->snapshotCount(), 1);
        // Painting the inspector and the hovered page after the deletion.
        spy->repaint();
        m_page->repaint();
        QVERIFY(!spy->grab().isNull());
        leave(m_page);
        QVERIFY(spy->hoverStack().isEmpty());
        QCOMPARE(spy->snapshotCount(), 0);
    }

    void editsLabelText()
    {
        QtSpyWidget* spy = m_spy->spyWidget();
        m_spy->findChild<QPushButton*>("but_install")->click();
        enter(m_label);
        QTest::mouseDClick(m_label, Qt::LeftButton);
        QVERIFY(spy->editor());
        QCOMPARE(spy->editor()->toPlainText(), QStringLiteral("标签"));
        spy->editor()->setPlainText(QStringLiteral("新标签"));
        // Losing focus is what commits the edit. The event is sent directly, so the test doesn't
        // depend on window activation.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(spy->editor(), &out);
        QCOMPARE(m_label->text(), QStringLiteral("新标签"));
        // The label text is already set when the event returns, but the editor may go away later,
        // hence the polling.
        QTRY_VERIFY(!spy->editor());
    }

    void styleSheetReadAsUtf8()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("style.qss");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("QLabel { font-family: \"新宋体\"; }").toUtf8());
        // Closing flushes the buffered bytes, so the inspector reads the complete sheet.
        file.close();
        m_spy->findChild<QLineEdit*>("edt_path")->setText(path);
        m_spy->findChild<QPushButton*>("but_qss")->click();
        QCOMPARE(m_fixture.main->styleSheet(), QStringLiteral("QLabel { font-family: \"新宋体\"; }"));
        // A path that can't be opened must leave the sheet applied before in place, not clear it.
        m_spy->findChild<QLineEdit*>("edt_path")->setText(dir.filePath("missing.qss"));
        m_spy->findChild<QPushButton*>("but_qss")->click();
        QCOMPARE(m_fixture.main->styleSheet(), QStringLiteral("QLabel { font-family: \"新宋体\"; }"));
        // The main window is shared by the tests, so the sheet is removed again.
        m_fixture.main->setStyleSheet(QString());
    }

private:
    AccountWindowFixture m_fixture;
    QSpyWindow* m_spy = nullptr;
    QWidget* m_page = nullptr;
    QPushButton* m_button = nullptr;
    QLabel* m_label = nullptr;
};

QTEST_MAIN(TestSpyWindow)
#include "tst_spywindow.moc"
