#pragma once

#include <QObject>
#include <QString>

class QFileSystemWatcher;

// Tells when the file at a path may have changed on disk, whoever changed
// it, this program or another: written in place, replaced whole by a rename
// over it, removed, or made anew (also when its folder is made later).
// A rename over the file leaves a watch on the replaced file, so the path
// is watched anew at every change, before `changed` is sent: a reader
// reading the file on `changed` reads it under a fresh watch. The signal may
// come more than once for one change, and for other files of its folder.
class WatchedFile : public QObject
{
    Q_OBJECT
public:
    WatchedFile(const QString& path, QObject* parent);

    const QString& path() const { return m_path; }

signals:
    void changed();

private:
    void onChange();
    // Watches the file (when it exists) and the nearest folder of it that exists.
    void rearm();

    QString m_path;
    QFileSystemWatcher* m_watcher;
};
