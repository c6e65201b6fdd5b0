#pragma once

#include <QString>
#include <QThread>

// The product version of a program file as "%d.%d.%d.%d", read from the
// version block the client program carries; empty when the file cannot be
// read or holds no valid block.
QString getProductVersion(const QString& path);

// Reads the product version of `path` in a thread of its own and reports it
// once through signal_fileCheck.
class QOrvoClient_GetFileCheckThread : public QThread
{
    Q_OBJECT
public:
    explicit QOrvoClient_GetFileCheckThread(QObject* parent = nullptr);

    void setPath(const QString& path) { m_path = path; }
    QString path() const { return m_path; }

signals:
    void signal_fileCheck(const QString& version);

protected:
    void run() override;

private:
    QString m_path;
};
