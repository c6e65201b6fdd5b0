#include "QOrvoClient_GraphMdiArea.h"

#include "ClientGlobals.h"
#include "MerpRecords.h"
#include "QOrvoClient_MainWindow.h"
#include "TEVCLIENT_DataManager.h"
#include "TEVCLIENT_GraphWidget.h"
#include "WindowBoxes.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariant>

namespace {
const char kKeyProperty[] = "mpcode";

// The key a sub-window's widget is paired by: a chart's code, else its property.
QString pageKey(const QWidget* widget)
{
    if (const auto* chart = qobject_cast<const TEVCLIENT_GraphWidget*>(widget))
        return chart->productCode();
    return widget ? widget->property(kKeyProperty).toString() : QString();
}

int tabOfKey(const QTabWidget* tabs, const QString& key)
{
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->widget(i)->property(kKeyProperty).toString() == key)
            return i;
    }
    return -1;
}
}  // namespace

QOrvoClient_GraphMdiArea::QOrvoClient_GraphMdiArea(QWidget* parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QOrvoClient_GraphMdiArea"));
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("m_mdiArea"));
    layout->addWidget(m_mdiArea);
    // Only a strip of tabs: its pages are never shown.
    m_graphTabWidget = new QTabWidget(this);
    m_graphTabWidget->setObjectName(QStringLiteral("m_graphTabWidget"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(m_graphTabWidget->sizePolicy().hasHeightForWidth());
    m_graphTabWidget->setSizePolicy(policy);
    m_graphTabWidget->setMaximumSize(16777215, 20);
    m_graphTabWidget->setTabPosition(QTabWidget::South);
    layout->addWidget(m_graphTabWidget);

    // Handled after the activation settles. A page closed in between, or one
    // whose activation another page's followed (several charts closed or
    // opened at once), is skipped: the later activation is handled instead.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        const QPointer<QMdiSubWindow> guarded(window);
        const quint64 serial = window ? ++m_activationSerial : 0;
        QTimer::singleShot(0, this, [this, guarded, window, serial] {
            if (window && (!guarded || serial != m_activationSerial))
                return;
            slot_subWindowActivated(window);
        });
    });
    connect(m_graphTabWidget, &QTabWidget::currentChanged, this, &QOrvoClient_GraphMdiArea::slot_tabCurrentChanged);
    if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::mGlobalDM)
        connect(manager, &TEVCLIENT_DataManager::signal_graphWindowClose, this,
                &QOrvoClient_GraphMdiArea::slot_graphWindowClose);
}

QMdiSubWindow* QOrvoClient_GraphMdiArea::addWidgetWindow(QWidget* widget, Qt::WindowFlags flags, const QString& key,
                                                         const QString& title, bool later)
{
    if (!widget)
        return nullptr;
    QMdiSubWindow* window = m_mdiArea->addSubWindow(widget, flags);
    followMinimumOf(window);
    // "Later": maximised 100 ms on, once the main window is complete. A page
    // maximised meanwhile (by activation, before the main window had its
    // menu bar) kept its own title bar; maximising it afresh hands its
    // controls to the menu bar like every other page's.
    if (later) {
        QTimer::singleShot(100, window, [window] {
            if (window->isMaximized())
                window->showNormal();
            window->showMaximized();
        });
    }
    else
        window->showMaximized();
    widget->setProperty(kKeyProperty, key);
    // A page's new title reaches the main window's title once the sub-window
    // has handled it.
    connect(window, &QWidget::windowTitleChanged, this, &QOrvoClient_GraphMdiArea::showMainTitle,
            Qt::QueuedConnection);

    auto* tabPage = new QWidget(this);
    tabPage->setProperty(kKeyProperty, key);
    const int index = m_graphTabWidget->addTab(tabPage, title);
    m_graphTabWidget->setCurrentIndex(index);

    return window;
}

void QOrvoClient_GraphMdiArea::followMinimumOf(QMdiSubWindow* window)
{
    // The sub-window area's least size covers every page's least size (its
    // own size hint does), so a page, a chart above all, is never squeezed
    // below its minimum behind the tab strip; and this area's minimum, with
    // the tool bar and the strip, is what the main window keeps for it. The
    // sub-window area does not tell its parent when that changes: the pages
    // tell it here, as they come, change and go.
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, m_mdiArea, [this] { m_mdiArea->updateGeometry(); });
    m_mdiArea->updateGeometry();
}

bool QOrvoClient_GraphMdiArea::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:      // the page's minimum may have changed
    case QEvent::WindowStateChange:  // a maximised page has no frame of its own
    case QEvent::Show:
    case QEvent::Hide:
        m_mdiArea->updateGeometry();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QMdiSubWindow* QOrvoClient_GraphMdiArea::findSubWindow(const QString& key) const
{
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* window : windows) {
        if (window->widget() && pageKey(window->widget()) == key)
            return window;
    }
    return nullptr;
}

QWidget* QOrvoClient_GraphMdiArea::currentWidget() const
{
    QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    return window ? window->widget() : nullptr;
}

TEVCLIENT_GraphWidget* QOrvoClient_GraphMdiArea::currentGraphWidget() const
{
    return qobject_cast<TEVCLIENT_GraphWidget*>(currentWidget());
}

QList<QMdiSubWindow*> QOrvoClient_GraphMdiArea::subWindowList() const
{
    return m_mdiArea->subWindowList(QMdiArea::CreationOrder);
}

void QOrvoClient_GraphMdiArea::closeGraphWindows()
{
    const QList<QMdiSubWindow*> windows = subWindowList();
    for (QMdiSubWindow* window : windows) {
        if (qobject_cast<TEVCLIENT_GraphWidget*>(window->widget()))
            window->close();
    }
}

void QOrvoClient_GraphMdiArea::slot_newGraphWindow(const QString& code)
{
    if (QMdiSubWindow* window = findSubWindow(code)) {
        m_mdiArea->setActiveSubWindow(window);
        const int tab = tabOfKey(m_graphTabWidget, code);
        if (tab >= 0)
            m_graphTabWidget->setCurrentIndex(tab);
        return;
    }
    TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::mGlobalDM;
    if (!manager)
        return;
    TEVCLIENT_GraphWidget* chart = manager->showWidget(code, 1);
    if (!chart)
        return;
    chart->setFocusPolicy(Qt::StrongFocus);
    const auto merp = g_merpMap.constFind(code);
    const QString title = merp == g_merpMap.constEnd() ? QString() : merp->mpname;
    addWidgetWindow(chart, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
                    code, title, false);
    m_graphTabWidget->setCurrentIndex(m_graphTabWidget->count() - 1);
}

void QOrvoClient_GraphMdiArea::slot_setActiveSubWindowSlot(QWidget* window)
{
    if (!window)
        return;
    m_mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window));
}

void QOrvoClient_GraphMdiArea::slot_graphWindowClose(const QString& code)
{
    const int tab = tabOfKey(m_graphTabWidget, code);
    if (tab < 0)
        return;
    QWidget* page = m_graphTabWidget->widget(tab);
    m_graphTabWidget->removeTab(tab);
    delete page;
}

void QOrvoClient_GraphMdiArea::openWebAddress(const AccountSession::Ticket& ticket, const QUrl& url,
                                              WindowBoxes* boxes)
{
    // Only web addresses leave the client, and they leave as they came.
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return;
    if (AccountSession::openInDesktopBrowser(ticket, url) != AccountSession::BrowserOpening::NoBrowser)
        return;
    // A desktop without a web browser opens nothing and says so only in
    // the program's output: the user is told, with the address to open.
    if (!boxes && g_mainWindow)
        boxes = g_mainWindow->boxes();
    if (boxes)
        boxes->show(QStringLiteral("打开网页"),
                    QStringLiteral("无法打开网页浏览器，请在浏览器中打开以下网址：\n%1").arg(url.toString()));
}

void QOrvoClient_GraphMdiArea::setMainTitle(const QString& title)
{
    m_mainTitle = title;
    showMainTitle();
}

void QOrvoClient_GraphMdiArea::showMainTitle()
{
    // The sub-windows keep the main window's title from when they were
    // maximised and put it back as they are left; the title is written here
    // after them, from the current main title.
    QWidget* top = window();
    if (m_mainTitle.isNull() || top == this)
        return;
    const QMdiSubWindow* page = m_mdiArea->activeSubWindow();
    const QString title = page && page->isMaximized() && !page->windowTitle().isEmpty()
        ? QStringLiteral("%1 - [%2]").arg(m_mainTitle, page->windowTitle())
        : m_mainTitle;
    if (top->windowTitle() != title)
        top->setWindowTitle(title);
}

void QOrvoClient_GraphMdiArea::slot_subWindowActivated(QMdiSubWindow* window)
{
    showMainTitle();
    if (!window) {
        emit signal_subWindowActivated(nullptr);
        return;
    }
    QWidget* widget = window->widget();
    const QString key = pageKey(widget);
    // The charting library's keys follow the active page: a chart gets them,
    // the quote board and the web page keep their own.
    if (TEVCLIENT_DataManager* manager = TEVCLIENT_DataManager::mGlobalDM)
        manager->setFocusWidget(qobject_cast<TEVCLIENT_GraphWidget*>(widget));
    for (int i = 0; i < m_graphTabWidget->count(); ++i) {
        if (m_graphTabWidget->widget(i)->property(kKeyProperty).toString() != key)
            continue;
        if (i == m_graphTabWidget->currentIndex())
            continue;
        QMetaObject::invokeMethod(m_graphTabWidget, "setCurrentIndex", Qt::QueuedConnection, Q_ARG(int, i));
        break;
    }
    emit signal_subWindowActivated(window);
}

void QOrvoClient_GraphMdiArea::slot_tabCurrentChanged(int index)
{
    if (index < 0)
        return;
    const QString key = m_graphTabWidget->widget(index)->property(kKeyProperty).toString();
    if (QMdiSubWindow* window = findSubWindow(key))
        m_mdiArea->setActiveSubWindow(window);
}
