#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class QWidget;

// Answers modal boxes in tests: while it lives, it polls for an active modal
// widget (or a visible message box) and closes it, remembering the title and
// text of each message box it closed.
class ModalAnswerer : public QObject
{
    Q_OBJECT
public:
    explicit ModalAnswerer(QObject* parent = nullptr, int periodMs = 20);

    struct Box
    {
        QString title;
        QString text;
    };
    const QList<Box>& boxes() const { return m_boxes; }
    QStringList texts() const;
    void clear() { m_boxes.clear(); }

private slots:
    void poll();

private:
    QTimer m_timer;
    QList<Box> m_boxes;
};
