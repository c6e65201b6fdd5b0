#pragma once

#include <QWidget>

class QMdiArea;
class QTabBar;

// The main window's central area: every chart and full-size page is a
// maximised sub-window, with one tab per sub-window under it.
class QOrvoClient_GraphMdiArea : public QWidget
{
    Q_OBJECT
public:
    explicit QOrvoClient_GraphMdiArea(QWidget* parent = nullptr);

    // Adds `page` as a maximised sub-window keyed by `key`, with a tab titled `title`.
    void addPage(QWidget* page, const QString& key, const QString& title);
    QMdiArea* mdiArea() const { return m_mdiArea; }
    QTabBar* tabBar() const { return m_tabBar; }

private:
    QMdiArea* m_mdiArea = nullptr;
    QTabBar* m_tabBar = nullptr;
};
