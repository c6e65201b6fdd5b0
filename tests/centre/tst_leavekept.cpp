// What stays from one account to the next, against the simulated centre,
// in-process: the saved-user file keeps a password changed late, the login
// window shows what the file holds, a late answer to a window kept across
// accounts changes nothing, the windows that show no account stay on every
// road with what was typed into them while every other window closes, and
// the announcements kept open show those of each account that comes in.
#include "LeaveRoads.h"
#include "AccountSession.h"
#include "CentrePages.h"
#include "ClientGlobals.h"
#include "ClientTestHome.h"
#include "LinkTestSupport.h"
#include "LiveWidgets.h"
#include "LoginWindowDriver.h"
#include "ModalAnswerer.h"
#include "QOrvoClient_ChangePasswordWindow.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MainWindow.h"
#include "QOrvoClient_SysMessage.h"
#include "SavedUserFile.h"
#include "SimulatedCentre.h"
#include "TEVCLIENT_AnalysisAlgorithmsSettingDialog.h"
#include "TEVCLIENT_ColorDialog.h"
#include "TEVCLIENT_GraphWidget.h"
#include "TestHttpServer.h"
#include "TestTradeServer.h"
#include "WindowAccountMark.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>
#include <memory>

namespace {
constexpr int kDemo = 1001;
constexpr int kTrader = 1002;
const QString kSilver = QStringLiteral("kmAg100");
const QString kTyped = QStringLiteral("#123456");
const QList<int> kDemoNotices{41, 42};
const QList<int> kTraderNotices{51, 52, 53};
const QByteArray kNoticeListPath = "/ajaxhandler/dataupdate.ashx?flag=21&logname=";
const QByteArray kNoticeTextPath = "/ajaxhandler/dataupdate.ashx?flag=22&id=";

// Announcement n is titled "t<n>"; its text is "body <n>", its time "time <n>".
QByteArray noticeList(const QList<int>& ids)
{
    QByteArray body = "{\"AfficeList\":[";
    for (int i = 0; i < ids.size(); ++i) {
        const QByteArray id = QByteArray::number(ids.at(i));
        body += (i ? "," : "") + QByteArray("{\"acid\":") + id + ",\"actitle\":\"t" + id + "\"}";
    }
    return body + "]}";
}

QByteArray noticeText(int id)
{
    const QByteArray n = QByteArray::number(id);
    return "{\"acbody\":\"body " + n + "\",\"acedittime\":\"time " + n + "\"}";
}

// The list rows of the announcements for these ids, as the window writes them.
QStringList noticeRows(const QList<int>& ids)
{
    QStringList rows;
    for (int id : ids)
        rows << QStringLiteral("%1.t%1").arg(id);
    return rows;
}

QStringList rowsShown(QOrvoClient_SysMessage* notices)
{
    QStringList rows;
    auto* list = notices->findChild<QListWidget*>(QStringLiteral("m_messageListWidget"));
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Title, text and time the window shows, joined by "|".
QString noticeShown(QOrvoClient_SysMessage* notices)
{
    return QStringList{notices->findChild<QLabel*>(QStringLiteral("m_titleLabel"))->text(),
                       notices->findChild<QTextBrowser*>(QStringLiteral("m_messageContextTextBrowser"))->toPlainText(),
                       notices->findChild<QLabel*>(QStringLiteral("m_authorLabel"))->text()}
        .join(QLatin1Char('|'));
}

QString noticeShown(int id)
{
    return QStringLiteral("t%1|body %1|time %1").arg(id);
}

// The first field the user types into (not a spin box's own), or null.
QLineEdit* firstField(QWidget* window)
{
    for (QLineEdit* field : window->findChildren<QLineEdit*>()) {
        if (!qobject_cast<QAbstractSpinBox*>(field->parentWidget()))
            return field;
    }
    return nullptr;
}

QString describe(const QWidget* window)
{
    return QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->windowTitle();
}
}

class TestLeaveKept : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_home.setUp());
        qRegisterMetaType<QNetworkReply*>();
        QVERIFY(startRoadCentre(m_centre));
        // The centre's web pages and requests come to a server that logs them.
        QVERIFY(logPagesAt(m_web));
        // Each account has announcements of its own; each has its own text.
        for (const auto& account : {qMakePair(QByteArray("demo"), kDemoNotices),
                                    qMakePair(QByteArray("trader"), kTraderNotices)}) {
            m_web.setReplyFor(kNoticeListPath + account.first, {"200 OK", noticeList(account.second), {}, false});
            for (int id : account.second)
                m_web.setReplyFor(kNoticeTextPath + QByteArray::number(id), {"200 OK", noticeText(id), {}, false});
        }
        m_main = new QOrvoClient_MainWindow(nullptr);
        m_main->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cleanupTestCase()
    {
        endRoadClient(m_main, m_home);
    }

    // Each case starts with demo logged in; its password and trader's are
    // remembered in the saved-user file.
    void init()
    {
        m_answerer = std::make_unique<ModalAnswerer>();
        if (m_main->m_online)
            m_main->m_menuBar->loginAction()->trigger();
        const tUserInfo demo{QStringLiteral("demo"), QStringLiteral("123456"), false, true};
        const tUserInfo trader{QStringLiteral("trader"), QStringLiteral("888888"), false, true};
        QVERIFY(SavedUserFile::write(SavedUserFile::encode(demo, {demo, trader})));
        QVERIFY(logIn(QStringLiteral("demo"), QStringLiteral("123456")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kDemo);
        // The announcements of the first login of the run (and any left
        // open) are closed once they show, as the user does: none of their
        // requests is still under way when a case starts.
        for (QOrvoClient_SysMessage* notices : liveWidgets<QOrvoClient_SysMessage>()) {
            QTRY_COMPARE(noticeShown(notices), noticeShown(kDemoNotices.first()));
            delete notices;
        }
    }

    void cleanup()
    {
        m_web.setHolding(false);
        m_web.answerHeld();
        m_web.setReply("200 OK", "<html><body>page</body></html>");
        restoreRoadPassword(m_centre);
        m_answerer.reset();
    }

    void aLatePasswordAnswerOutlivesTheNextLogins_data() { addRoadRows(); }

    // demo changes its remembered password; the answer lands while the
    // road's login window is up; trader logs in from that window; then demo
    // logs in from the next one with the password it remembers, which the
    // centre takes.
    void aLatePasswordAnswerOutlivesTheNextLogins()
    {
        QFETCH(Road, road);
        const QString changed = roadPlainPassword();
        auto* window = new QOrvoClient_ChangePasswordWindow(m_main);
        window->showCentered();
        window->findChild<QLineEdit*>(QStringLiteral("m_olePasswordLineEdit"))->setText(QStringLiteral("123456"));
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit1"))->setText(changed);
        window->findChild<QLineEdit*>(QStringLiteral("m_newPasswordLineEdit"))->setText(changed);
        m_web.setHolding(true);
        m_web.setReply("200 OK", R"({"result":"T"})");
        window->findChild<QPushButton*>(QStringLiteral("m_changePasswordPushButton"))->click();
        QTRY_COMPARE(m_web.heldCount(), 1);
        // The centre made the change; only its answer is late.
        QVERIFY(m_centre.book().changePassword(QStringLiteral("demo"), md5HexDashed(QStringLiteral("123456")),
                                               md5HexDashed(changed)));

        leaveBy(road, m_centre, m_main, m_answerer);
        QOrvoClient_LoginWindow* login = shownLoginWindow();
        QVERIFY(login);
        QVERIFY(copyEqualsFile(login));
        m_web.setHolding(false);
        m_web.answerHeld();
        QTRY_COMPARE(rememberedPassword(QStringLiteral("demo")), changed);
        QVERIFY(copyEqualsFile(login));

        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kTrader);
        QCOMPARE(rememberedPassword(QStringLiteral("demo")), changed);

        m_main->m_menuBar->loginAction()->trigger();
        login = shownLoginWindow();
        QVERIFY(login);
        QVERIFY(copyEqualsFile(login));
        auto* names = login->findChild<QComboBox*>(QStringLiteral("m_userNameComboBox"));
        names->setCurrentIndex(names->findText(QStringLiteral("demo")));
        QCOMPARE(login->findChild<QLineEdit*>(QStringLiteral("m_passwordLineEdit"))->text(), changed);
        QVERIFY(login->findChild<QCheckBox*>(QStringLiteral("m_rememberCheckBox"))->isChecked());
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("m_loginPushButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_COMPARE(g_bankRoll.user, kDemo);
        QCOMPARE(rememberedPassword(QStringLiteral("demo")), changed);
    }

    // The announcements asked for demo, answered once trader logged in
    // together with those asked for trader: only trader's list shows, no id
    // of demo's is marked read.
    void aLateNoticeListOfALeftLoginChangesNothing()
    {
        QSettings(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat).clear();
        m_web.setHolding(true);
        QPointer<QOrvoClient_SysMessage> notices = openNotices();
        QVERIFY(notices);
        QTRY_VERIFY(listAskedFor(QStringLiteral("demo")));
        QSignalSpy answered(notices->findChildren<QNetworkAccessManager*>().first(), &QNetworkAccessManager::finished);

        m_main->m_menuBar->loginAction()->trigger();
        QVERIFY(shownLoginWindow());
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QTRY_VERIFY(listAskedFor(QStringLiteral("trader")));
        m_web.answerHeld();
        QTRY_COMPARE(answered.count(), 2);

        QVERIFY(notices);
        QCOMPARE(rowsShown(notices), noticeRows(kTraderNotices));
        QCOMPARE(notices->listedIds(), kTraderNotices);
        delete notices.data();
        const QSettings read(QOrvoClient_SysMessage::readIdsPath(), QSettings::IniFormat);
        for (const QString& key : read.allKeys())
            QVERIFY2(!kDemoNotices.contains(read.value(key).toInt()) || key == QLatin1String("sum"), qPrintable(key));
    }

    // With the announcements open, demo leaves by the road; demo or trader
    // logs in next. What the window showed of demo goes at the leave; then
    // it lists the announcements of the account in, and each row picked
    // shows its own title, text and time.
    void noticesKeptOpenShowTheAccountIn_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<QString>("next");
        for (const auto& road : leaveRoads()) {
            for (const char* next : {"trader", "demo"})
                QTest::addRow("%s, %s next", road.first, next) << road.second << QString::fromLatin1(next);
        }
    }

    void noticesKeptOpenShowTheAccountIn()
    {
        QFETCH(Road, road);
        QFETCH(QString, next);
        QPointer<QOrvoClient_SysMessage> notices = openNotices();
        QVERIFY(notices);
        everyRowShowsItsOwn(notices, kDemoNotices);
        if (QTest::currentTestFailed())
            return;

        leaveBy(road, m_centre, m_main, m_answerer);
        QVERIFY(notices && notices->isVisible());
        QCOMPARE(rowsShown(notices), QStringList());
        QCOMPARE(noticeShown(notices), QStringLiteral("系统公告||"));
        QCOMPARE(notices->listedIds(), QList<int>());

        QVERIFY(logIn(next, next == QLatin1String("trader") ? QStringLiteral("888888") : demoPasswordAfter(road)));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QVERIFY(notices);
        everyRowShowsItsOwn(notices, next == QLatin1String("trader") ? kTraderNotices : kDemoNotices);
    }

    // The answer to the list or to a row's text asked for demo comes after
    // demo left by the road and trader's announcements show: nothing changes.
    void aLateNoticeAnswerOfALeftLoginIsDropped_data()
    {
        QTest::addColumn<Road>("road");
        QTest::addColumn<bool>("list");
        for (const auto& road : leaveRoads()) {
            QTest::addRow("%s, list", road.first) << road.second << true;
            QTest::addRow("%s, text", road.first) << road.second << false;
        }
    }

    void aLateNoticeAnswerOfALeftLoginIsDropped()
    {
        QFETCH(Road, road);
        QFETCH(bool, list);
        const int asked = m_web.requestedPaths().size();
        m_web.setHolding(list);
        QPointer<QOrvoClient_SysMessage> notices = openNotices();
        QVERIFY(notices);
        QByteArray late = kNoticeListPath + "demo";
        if (!list) {
            QTRY_COMPARE(noticeShown(notices), noticeShown(kDemoNotices.first()));
            m_web.setHolding(true);
            notices->findChild<QListWidget*>(QStringLiteral("m_messageListWidget"))->setCurrentRow(1);
            late = kNoticeTextPath + QByteArray::number(kDemoNotices.at(1));
        }
        QTRY_VERIFY(m_web.requestedPaths().mid(asked).contains(late));
        m_web.setHolding(false);
        QSignalSpy answered(notices->findChildren<QNetworkAccessManager*>().value(list ? 0 : 1),
                            &QNetworkAccessManager::finished);

        leaveBy(road, m_centre, m_main, m_answerer);
        QVERIFY(logIn(QStringLiteral("trader"), QStringLiteral("888888")));
        QTRY_VERIFY_WITH_TIMEOUT(m_main->m_online, 10000);
        QVERIFY(notices);
        QTRY_COMPARE(rowsShown(notices), noticeRows(kTraderNotices));
        QTRY_COMPARE(noticeShown(notices), noticeShown(kTraderNotices.first()));
        const int before = answered.count();
        m_web.answerHeld();
        QTRY_COMPARE(answered.count(), before + 1);
        QCOMPARE(rowsShown(notices), noticeRows(kTraderNotices));
        QCOMPARE(noticeShown(notices), noticeShown(kTraderNotices.first()));
        QCOMPARE(notices->listedIds(), kTraderNotices);
    }

    void windowsShowingNoAccountStay_data() { addRoadRows(); }

    // With the chart's colour dialog open from its menu, an indicator's
    // settings open over it, a drawing's settings and a window of the
    // account, something typed into each: on every road every window of the
    // chart library and every other window marked as showing no account
    // stays with its edit, and every other window closes.
    void windowsShowingNoAccountStay()
    {
        QFETCH(Road, road);
        m_answerer->setDialogHandler([](QDialog*) {});
        g_graphMdiArea->slot_newGraphWindow(kSilver);
        QTRY_VERIFY(g_graphMdiArea->currentGraphWidget()
                    && g_graphMdiArea->currentGraphWidget()->productCode() == kSilver);
        TEVCLIENT_GraphWidget* chart = g_graphMdiArea->currentGraphWidget();
        for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == QStringLiteral("修改密码"))
                    action->trigger();
            }
        }
        QTRY_VERIFY(!liveWidgets<QOrvoClient_ChangePasswordWindow>().isEmpty());

        QStringList problems;
        bool checked = false;
        // Runs inside the indicator dialog, inside the colour dialog.
        const auto check = [&] {
            checked = true;
            auto* drawing = new TEVCLIENT_AnalysisAlgorithmsSettingDialog(nullptr);
            drawing->setChart(chart);
            drawing->show();
            QList<QPair<QPointer<QWidget>, QString>> kept;
            QList<QPointer<QWidget>> closing;
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (!window->isVisible() || partOfMainWindow(window))
                    continue;
                const bool chartLibrary = QByteArray(window->metaObject()->className()).startsWith("TEVCLIENT_");
                if (!WindowAccountMark::marksShowsNoAccount(window)) {
                    if (chartLibrary)
                        problems << QStringLiteral("not marked: ") + describe(window);
                    closing << window;
                    continue;
                }
                QLineEdit* field = firstField(window);
                if (field)
                    field->setText(kTyped);
                kept.append({window, field ? kTyped : QString()});
            }
            if (kept.size() < 3 || closing.isEmpty())
                problems << QStringLiteral("opened: %1 kept, %2 closing").arg(kept.size()).arg(closing.size());

            leaveBy(road, m_centre, m_main, m_answerer);
            for (const auto& window : qAsConst(kept)) {
                if (!window.first || !window.first->isVisible())
                    problems << QStringLiteral("closed: ") + window.second;
                else if (!window.second.isEmpty() && firstField(window.first)->text() != window.second)
                    problems << QStringLiteral("edit lost: ") + describe(window.first);
            }
            for (const QPointer<QWidget>& window : qAsConst(closing)) {
                if (window && window->isVisible())
                    problems << QStringLiteral("still open: ") + describe(window);
            }
            delete drawing;
            // The indicator's dialog ends; the colour dialog under it goes on.
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(window);
                if (dialog && dialog->isVisible() && !qobject_cast<TEVCLIENT_ColorDialog*>(dialog)
                    && QByteArray(dialog->metaObject()->className()).startsWith("TEVCLIENT_"))
                    dialog->reject();
            }
        };
        // The indicator dialog over the colour dialog, from inside its loop.
        const auto overColours = [&] {
            QStringList names;
            chart->getIndicantNames(names);
            // Runs in the first indicator's dialog loop that starts.
            QTimer::singleShot(0, this, check);
            for (const QString& name : qAsConst(names)) {
                if (checked)
                    break;
                chart->startIndicantSetting(name);
            }
            if (!checked)
                problems << QStringLiteral("no indicator dialog");
            for (TEVCLIENT_ColorDialog* dialog : liveWidgets<TEVCLIENT_ColorDialog>())
                dialog->reject();
        };
        chart->setMenuRunner([&](QMenu& menu, const QPoint&) -> QAction* {
            for (QAction* action : menu.actions()) {
                if (action->text() == QStringLiteral("颜色设置")) {
                    QTimer::singleShot(0, this, overColours);
                    return action;
                }
            }
            return nullptr;
        });
        const QPoint at = chart->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, chart->mapToGlobal(at));
        QApplication::sendEvent(chart, &event);
        chart->setMenuRunner(nullptr);
        QVERIFY(checked);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

private:
    bool partOfMainWindow(const QWidget* window) const
    {
        return window == m_main
            || ((qobject_cast<const QDockWidget*>(window) || qobject_cast<const QToolBar*>(window))
                && window->parentWidget() == m_main);
    }

    // The announcements as the user opens them from the trade tool bar.
    QOrvoClient_SysMessage* openNotices()
    {
        const QList<QOrvoClient_SysMessage*> before = liveWidgets<QOrvoClient_SysMessage>();
        for (QToolBar* bar : m_main->findChildren<QToolBar*>()) {
            for (QAction* action : bar->actions()) {
                if (action->text() == QStringLiteral("系统公告"))
                    action->trigger();
            }
        }
        for (QOrvoClient_SysMessage* window : liveWidgets<QOrvoClient_SysMessage>()) {
            if (!before.contains(window))
                return window;
        }
        return nullptr;
    }

    // The window lists the announcements of these ids, the first shown;
    // each row picked, the last first and the first again at the end,
    // shows its own title, text and time.
    static void everyRowShowsItsOwn(QOrvoClient_SysMessage* notices, const QList<int>& ids)
    {
        QTRY_COMPARE(rowsShown(notices), noticeRows(ids));
        QTRY_COMPARE(noticeShown(notices), noticeShown(ids.first()));
        auto* list = notices->findChild<QListWidget*>(QStringLiteral("m_messageListWidget"));
        for (int row = ids.size() - 1; row >= 0; --row) {
            list->setCurrentRow(row);
            QTRY_COMPARE(noticeShown(notices), noticeShown(ids.at(row)));
        }
    }

    // demo's password once the road is taken: changed on the roads whose
    // re-login is refused.
    static QString demoPasswordAfter(Road road)
    {
        return road == Road::Menu || road == Road::MenuThenAnotherRefused ? QStringLiteral("123456")
                                                                          : roadPlainPassword();
    }

    bool listAskedFor(const QString& loginName) const
    {
        const QByteArray wanted = "flag=21&logname=" + loginName.toUtf8();
        for (const QByteArray& path : m_web.requestedPaths()) {
            if (path.contains(wanted))
                return true;
        }
        return false;
    }

    // The login window's saved users are those of the file.
    static bool copyEqualsFile(const QOrvoClient_LoginWindow* login)
    {
        tUserInfo active;
        QList<tUserInfo> users;
        if (!SavedUserFile::load(active, users))
            return false;
        return login->activeUser() == active && login->userList() == users;
    }

    static QString rememberedPassword(const QString& userName)
    {
        tUserInfo active;
        QList<tUserInfo> users;
        if (!SavedUserFile::load(active, users))
            return QString();
        for (const tUserInfo& user : qAsConst(users)) {
            if (user.useName == userName)
                return user.password;
        }
        return QString();
    }

    ClientTestHome m_home;
    SimulatedCentre m_centre;
    TestHttpServer m_web;
    std::unique_ptr<ModalAnswerer> m_answerer;
    QOrvoClient_MainWindow* m_main = nullptr;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestLeaveKept test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_leavekept.moc"
