/*
 * Checks a painted image by converting it and the stored PNG to one pixel format and comparing
 * them; in update mode it writes the PNG and succeeds without comparing. Each failure returns
 * false with the reason in the message.
 */
#include "GoldenImage.h"

#include <QDir>
#include <QFileInfo>

namespace GoldenImage {

bool compare(const QImage& image, const QString& path, QString* message)
{
    const QString root = qEnvironmentVariable("ORVO_TEST_SOURCE_DIR");
    if (root.isEmpty()) {
        *message = QStringLiteral("ORVO_TEST_SOURCE_DIR is not set");
        return false;
    }
    const QString file = QDir(root).filePath(path);
    // QImage equality also takes the format into account and a loaded PNG may come back in another
    // one, so both sides are brought to RGB32.
    const QImage actual = image.convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIntValue("ORVO_UPDATE_GOLDENS") == 1) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        if (!actual.save(file, "PNG")) {
            *message = QStringLiteral("cannot write ") + file;
            return false;
        }
        return true;
    }
    const QImage golden(file);
    if (golden.isNull()) {
        *message = QStringLiteral("no golden image ") + file + QStringLiteral(" (run with ORVO_UPDATE_GOLDENS=1)");
        return false;
    }
    if (golden.convertToFormat(QImage::Format_RGB32) == actual)
        return true;
    const QString saved = QDir::current().filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".actual.png"));
    actual.save(saved, "PNG");
    *message = QStringLiteral("image differs from ") + file + QStringLiteral("; painted image saved as ") + saved;
    return false;
}
}
