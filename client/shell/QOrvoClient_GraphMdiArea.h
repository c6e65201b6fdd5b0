#pragma once

#include "AccountSession.h"

#include <QList>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;
class QTabWidget;
class QUrl;
class TEVCLIENT_GraphWidget;
class WindowBoxes;

// The main window's central area: every chart and full-size page is a
// maximised sub-window, with one tab per sub-window in a strip under it.
// Sub-windows and tabs are paired by the "mpcode" property (a chart by its
// commodity code).
class QOrvoClient_GraphMdiArea : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_GraphMdiArea(QWidget* parent = nullptr);

    // Adds `widget` as a sub-window keyed by `key` with a tab titled `title`
    // (made current); maximised at once, or 100 ms later when `later`.
    QMdiSubWindow* addWidgetWindow(QWidget* widget, Qt::WindowFlags flags, const QString& key,
                                   const QString& title, bool later);
    // The first sub-window holding the chart of `key`, or a page keyed `key`.
    QMdiSubWindow* findSubWindow(const QString& key) const;
    QWidget* currentWidget() const;
    // The active page when it is a chart, else null.
    TEVCLIENT_GraphWidget* currentGraphWidget() const;
    QList<QMdiSubWindow*> subWindowList() const;
    // Closes every chart page (each chart saves its settings on close).
    void closeGraphWindows();
    QSize sizeHint() const override { return QSize(800, 300); }

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QTabWidget* tabWidget() const { return m_graphTabWidget; }

    // The main window's own title. While a maximised page is active the
    // main window shows it with the page's " - [page title]".
    void setMainTitle(const QString& title);

    // Hands an http or https link, unchanged, to the desktop's web browser
    // for the ticket's login, if that is the one logged in now; any other
    // address stays in the client. When the desktop opens no browser for
    // it, a box tells the user the address: one of `boxes`, or of the main
    // window's unless given.
    static void openWebAddress(const AccountSession::Ticket& ticket, const QUrl& url, WindowBoxes* boxes = nullptr);

signals:
    void signal_subWindowActivated(QMdiSubWindow* window);

public slots:
    void slot_newGraphWindow(const QString& code);
    void slot_setActiveSubWindowSlot(QWidget* window);
    void slot_graphWindowClose(const QString& code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void slot_subWindowActivated(QMdiSubWindow* window);
    void slot_tabCurrentChanged(int index);

private:
    // Keeps this area's minimum up with the minimum of the page in `window`.
    void followMinimumOf(QMdiSubWindow* window);

    QMdiArea* m_mdiArea = nullptr;
    QTabWidget* m_graphTabWidget = nullptr;
    // The main window's title with the active maximised page's suffix; only
    // once the main title is known.
    void showMainTitle();

    quint64 m_activationSerial = 0;  // counts the activations of pages
    QString m_mainTitle;
};
