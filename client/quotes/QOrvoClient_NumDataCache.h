#pragma once

#include <QObject>

// Turns the stream of latest quotes into a short list of trades per commodity.
class QOrvoClient_NumDataCache : public QObject
{
    Q_OBJECT
public:
    explicit QOrvoClient_NumDataCache(QObject* parent = nullptr);

signals:
    void signal_DataChanged();

protected slots:
    void slot_UpdateData();
    void slot_ClearData();
};
