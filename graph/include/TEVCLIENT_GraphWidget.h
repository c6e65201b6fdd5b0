#pragma once

#include "TEVCLIENT_DataTypes.h"
#include "TevClientGraph_global.h"

#include <QSharedPointer>
#include <QString>
#include <QTimer>
#include <QVector>
#include <QWidget>

class TEVCLIENT_DataAtom;

// The chart window of one commodity. The data manager creates it (at most
// one per commodity) and the client's chart area shows it in a sub-window.
class TEVCLIENT_EXPORT TEVCLIENT_GraphWidget : public QWidget
{
    Q_OBJECT
public:
    enum GRAPH_TYPE { GRAPH_CANDLE = 0, GRAPH_BAMBOO = 1, GRAPH_LINE = 2 };

    // Bits of the settings word.
    enum SettingsBit : quint32 {
        BufferValid = 0x1,
        PanelGeometryValid = 0x2,
        GridHidden = 0x4,
        CrossHidden = 0x8,
        PriceLineHidden = 0x10,
        DragScrolling = 0x20,
        KeyScrolling = 0x40,
        ExactScroll = 0x80
    };
    static const int kSettingsSize = 52;

    explicit TEVCLIENT_GraphWidget(QWidget* parent = nullptr);
    ~TEVCLIENT_GraphWidget() override;

    void setProductCode(const QString& code) { m_code = code; }
    const QString& productCode() const { return m_code; }

    // true writes the chart's settings, false reads them or applies the defaults.
    void serialize(bool save);
    void setIndicantVisible(const QString& name, bool visible);

    // Shows the period 0..9 (others are ignored): swaps the old cache out,
    // opens the new one and asks for its history.
    void setTimeType(int type);
    int getTimeType() const;
    int getGraphType() const;
    int sizeIndex() const;
    quint32 settingsWord() const;

    // Marks the image invalid (when asked) and repaints within 50 ms.
    void needUpdate(bool invalidate);
    // Sends the history request of the current period when one is due.
    void tryGetData();
    // Marks a drag or key scroll in progress (settings bits 0x20 and 0x40);
    // while one is, the chart asks for older pages of history.
    void setScrollingFlags(bool dragging, bool keyScrolling);
    // Drops the scroll anchor: the chart follows the newest candle again.
    void resetAnchor();

    TEVCLIENT_DataAtom* currentCache() const { return m_cache; }
    const QVector<QSharedPointer<tAtom>>& visibleAtoms() const { return m_visible; }
    const QVector<QSharedPointer<tAtom>>& warmUpAtoms() const { return m_warmUp; }
    QSharedPointer<tScrollAnchor> anchor() const { return m_anchor; }

    // The waiting timer repaints the chart's waiting texts while the link is down.
    void startWaitingTimer(int ms) { m_waitTimer.start(ms); }
    void stopWaitingTimer() { m_waitTimer.stop(); }
    bool isWaiting() const { return m_waitTimer.isActive(); }
    bool repaintPending() const { return m_repaintTimer.isActive(); }

signals:
    void signal_UnderMouseItemChanged(QSharedPointer<tAtom> current, QSharedPointer<tAtom> previous);

protected slots:
    void slot_NeedUpdate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setSettingsWord(quint32 word);
    void applyDefaultSettings();

    TEVCLIENT_DataAtom* m_cache = nullptr;
    QTimer m_repaintTimer;
    unsigned char m_settings[kSettingsSize];
    QTimer m_debugTimer;
    QTimer m_waitTimer;
    QString m_code;
    QVector<QSharedPointer<tAtom>> m_visible;
    QVector<QSharedPointer<tAtom>> m_warmUp;
    QSharedPointer<tScrollAnchor> m_anchor;
};
