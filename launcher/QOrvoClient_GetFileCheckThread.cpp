/*
 * Finds a program file's product version by handing its bytes to ProductVersionMark, mapped if
 * possible and read whole otherwise. The thread does this once per start and emits the result, so
 * setPath() must come before start().
 */
#include "QOrvoClient_GetFileCheckThread.h"

#include "ProductVersionMark.h"

#include <QFile>

#include <limits>

QString getProductVersion(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const qint64 size = file.size();
    if (size <= 0 || size > std::numeric_limits<int>::max())
        return QString();
    // A mapped view spares reading the whole program file into memory.
    if (const uchar* mapped = file.map(0, size)) {
        // fromRawData() does not copy, so the search must end before unmap() takes the bytes away.
        const QString version = ProductVersionMark::find(
            QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(size)));
        file.unmap(const_cast<uchar*>(mapped));
        return version;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QString();
    return ProductVersionMark::find(bytes);
}

QOrvoClient_GetFileCheckThread::QOrvoClient_GetFileCheckThread(QObject* parent) : QThread(parent) {}

void QOrvoClient_GetFileCheckThread::run()
{
    emit signal_fileCheck(getProductVersion(m_path));
}
