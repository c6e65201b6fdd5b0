#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the user's desktop browser while it lives: every http or
// https address the client hands to the desktop is recorded here instead.
class DesktopBrowser : public QObject
{
    Q_OBJECT
public:
    DesktopBrowser();
    ~DesktopBrowser() override;

    // Whether the desktop has the browser (it has from the start). Without
    // it the address goes to the platform, and the offscreen platform the
    // tests run on opens none and answers that it did not.
    void setInstalled(bool installed);

    // The addresses handed over, in order.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};
