#pragma once

#include <QImage>
#include <QString>
#include <QtTest>

// Golden images: a painted image compared pixel for pixel with a PNG kept
// under the tests folder. Painting is made repeatable by the offscreen
// platform, device pixel ratio 1, the TZ the tests run under and the
// client's own start-up look (ClientLook::apply). With ORVO_UPDATE_GOLDENS=1 in the
// environment the PNG is rewritten from the image instead.
namespace GoldenImage {
// `path` is relative to the tests folder, e.g. "graph/tools/goldens/x.png".
// On a difference the image is saved beside the build's working folder as
// "<name>.actual.png" and `message` says where.
bool compare(const QImage& image, const QString& path, QString* message);
}

#define ORVO_COMPARE_GOLDEN(image, path)                                                                              \
    do {                                                                                                              \
        QString goldenMessage_;                                                                                       \
        QVERIFY2(GoldenImage::compare((image), (path), &goldenMessage_), qPrintable(goldenMessage_));                 \
    } while (false)
