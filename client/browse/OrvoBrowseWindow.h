#pragma once

#include <QStringList>
#include <QWebView>

// The browser program's one window: a web view showing the page its two
// arguments name, titled with the other argument. The arguments may come in
// either order (see OrvoBrowse::pageFromArguments).
class OrvoBrowseWindow : public QWebView
{
    Q_OBJECT
public:
    explicit OrvoBrowseWindow(const QStringList& arguments, QWidget* parent = nullptr);
};
