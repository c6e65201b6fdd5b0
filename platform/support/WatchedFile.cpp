#include "WatchedFile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

WatchedFile::WatchedFile(const QString& path, QObject* parent)
    : QObject(parent), m_path(QFileInfo(path).absoluteFilePath()), m_watcher(new QFileSystemWatcher(this))
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &WatchedFile::onChange);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &WatchedFile::onChange);
    rearm();
}

void WatchedFile::onChange()
{
    rearm();
    emit changed();
}

void WatchedFile::rearm()
{
    // A watched path may still name the file that a rename replaced (the
    // watch follows the old file, not the name): every watch is dropped and
    // made again for what the path names now.
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    QStringList wanted;
    if (QFileInfo(m_path).isFile())
        wanted << m_path;
    // The folder sees the file appear, vanish or be renamed over; while it
    // is missing, the nearest folder above it that exists sees it made.
    QString folder = QFileInfo(m_path).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            break;
        folder = above;
    }
    if (QFileInfo(folder).isDir())
        wanted << folder;
    if (!wanted.isEmpty())
        m_watcher->addPaths(wanted);
}
