#include "QOrvoClient_MainWindow.h"

#include "AccountSession.h"
#include "ClientGlobals.h"
#include "ClientLook.h"
#include "ClientResources.h"
#include "GbkText.h"
#include "QOrvoClient_GraphMdiArea.h"
#include "QOrvoClient_MenuBar.h"
#include "QOrvoClient_NumDataCache.h"
#include "QOrvoClient_TradeInterface.h"
#include "TEVCLIENT_DataManager.h"
#include "WindowBoxes.h"
#include "ui_QOrvoClient_MainWindow.h"

#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

QOrvoClient_MainWindow::QOrvoClient_MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , m_ui(new Ui::QOrvoClient_MainWindow)
{
    initClientResources();
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(systemName());
    setWindowIcon(QIcon(QStringLiteral(":/images/logo.png")));
    g_mainWindow = this;
    m_session = new AccountSession(this);
    m_boxes = new WindowBoxes(this);
    g_numDataCache = new QOrvoClient_NumDataCache(this);

    showMaximized();

    m_layout.createWidgets(this);
    m_layout.arrangeWidgets(this);

    // Each label goes in at index 0, so the bar reads from left to right:
    // environment, price link, trade link, graph link.
    m_graphNetLabel = new QLabel(QStringLiteral("图表网络"));
    m_ui->statusBar->insertPermanentWidget(0, m_graphNetLabel, 0);
    m_tradeNetLabel = new QLabel(tr("交易网络"));
    m_ui->statusBar->insertPermanentWidget(0, m_tradeNetLabel, 0);
    m_priceNetLabel = new QLabel(QStringLiteral("报价网络"));
    m_ui->statusBar->insertPermanentWidget(0, m_priceNetLabel, 0);
    g_envLabel = new QLabel(QStringLiteral(" "));
    m_ui->statusBar->insertPermanentWidget(0, g_envLabel, 0);

    m_menuBar = new QOrvoClient_MenuBar(this);
    setMenuBar(m_menuBar);

    const QString sheet = ClientLook::styleSheet();
    if (!sheet.isEmpty())
        setStyleSheet(sheet);

    qRegisterMetaType<QSharedPointer<tPriceData>>("QSharedPointer<tPriceData>");

    // The chart library relays its graph link's state like the other links.
    if (g_dataManager) {
        connect(g_dataManager, &TEVCLIENT_DataManager::signal_NetStateChanged, this,
                &QOrvoClient_MainWindow::slot_NetStateChanged);
        connect(g_dataManager, &TEVCLIENT_DataManager::signal_Reconnect, this, &QOrvoClient_MainWindow::slot_Reconnect);
        connect(g_dataManager, &TEVCLIENT_DataManager::signal_ReconnectTimer, this,
                &QOrvoClient_MainWindow::slot_ReconnectTimer);
        connect(g_dataManager, &TEVCLIENT_DataManager::signal_ReconnectError, this,
                &QOrvoClient_MainWindow::slot_ReconnectError);
    }

    QTimer::singleShot(1, this, SLOT(slot_startTradeNetwork()));
}

QOrvoClient_MainWindow::~QOrvoClient_MainWindow()
{
    // Charts still open are closed first, so each saves its settings and
    // leaves the charting library through its own close.
    if (g_graphMdiArea && g_graphMdiArea->window() == this)
        g_graphMdiArea->closeGraphWindows();
    delete m_ui;
    m_ui = nullptr;
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
    g_envLabel = nullptr;
    g_numDataCache = nullptr;
    g_graphMdiArea = nullptr;
}

QString QOrvoClient_MainWindow::systemName()
{
    return QStringLiteral("铭拓挂牌交易系统");
}

QString QOrvoClient_MainWindow::accountTitle(bool simulated, const QString& loginName, const QString& realName)
{
    // All three values go in at once, so a "%" in a name is never taken for
    // a place marker of the next one.
    const QString form = simulated ? QStringLiteral("%1 [模拟用户 用户名:%2][用户姓名:%3]")
                                   : QStringLiteral("%1 [正式用户 用户名:%2][用户姓名:%3]");
    return form.arg(systemName(), loginName, realName);
}

void QOrvoClient_MainWindow::sendTradeRequest(const QString& text)
{
    if (m_tradeInterface)
        m_tradeInterface->sendRequest(Gbk::fromUnicode(text));
}

void QOrvoClient_MainWindow::slot_merpSelectChange()
{
    emit signal_UpdatePriceData();
}

void centerOverWidget(QWidget* reference, QWidget* widget)
{
    if (!reference || !widget)
        return;
    const QRect frame = reference->geometry();
    // right = left + width - 1; integer division truncates towards zero.
    const int x = (frame.left() + frame.right()) / 2 - widget->width() / 2;
    const int y = (frame.top() + frame.bottom()) / 2 - widget->height() / 2;
    widget->move(x, y);
}

void centerOnScreen(QWidget* widget)
{
    if (!widget)
        return;
    const QScreen* screen = widget->screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    widget->move((area.width() - widget->width()) / 2, (area.height() - widget->height()) / 2);
}
