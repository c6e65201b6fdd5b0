#include "DesktopBrowser.h"

#include <QDesktopServices>

namespace {
const char* const kSchemes[] = {"http", "https"};
}

DesktopBrowser::DesktopBrowser()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
}

DesktopBrowser::~DesktopBrowser()
{
    for (const char* scheme : kSchemes)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}
