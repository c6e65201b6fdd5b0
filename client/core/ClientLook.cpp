/*
 * Sets the application font and reads the style sheet from the compiled-in resources.
 */
#include "ClientLook.h"

#include "ClientResources.h"
#include "GbkText.h"

#include <QApplication>
#include <QFile>
#include <QFont>

namespace ClientLook {

const char* const kFontFamily = "WenQuanYi Micro Hei";

void apply(QApplication& app)
{
    QFont font(QString::fromLatin1(kFontFamily));
    // Sized in pixels, so the screen's dpi setting doesn't change it.
    font.setPixelSize(kFontPixelSize);
    // Full hinting keeps the small text crisp and the same on every X server.
    font.setHintingPreference(QFont::PreferFullHinting);
    app.setFont(font);
}

QString styleSheet()
{
    // The ":/" path can be opened only once the resources are registered.
    initClientResources();
    QFile file(QStringLiteral(":/new/prefix1/stylesheet.qss"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QByteArray bytes = file.readAll();
    // indexOf gives -1 without a zero byte; the whole file is then kept.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Gbk::toUnicode(bytes);
}
}
