#pragma once

#include <QDialog>
#include <QString>

class WindowBoxes;
namespace Ui {
class SpecialOrderDialog;
}

// A small dialog for one special order. It shows the logged-in user's id;
// kind 0 asks for a target user id and a price, kind 1 for a variety ("铜"
// or "原油") and a price. "下单" checks the inputs, emits the order as
// sixteen values and waits, inputs disabled, for the main window's next
// add-order result: 100 is success (box, then the dialog closes), anything
// else failure (box, inputs enabled again). Results that come while it is
// not waiting belong to other orders and are ignored. While shown it keeps
// the keyboard from the charts.
//
// The main window has no slot that takes the sixteen values, so the order
// signal is left unconnected; whoever carries special orders connects it.
class SpecialOrderDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SpecialOrderDialog(int kind, QWidget* parent = nullptr);
    ~SpecialOrderDialog() override;

    // The add-order result of a special order that succeeded.
    static constexpr int kResultSuccess = 100;

    bool waiting() const { return m_waiting; }

signals:
    // Of the sixteen values only the code, the price, the type (2 for kind
    // 0, 3 for kind 1) and the target user id vary; the others are the fixed
    // values slot_order passes.
    void signal_addOrder(QString code, int, double, double price, int type, int, double, double, int, int, int,
                         double, int userId, int, QString, int);

private slots:
    void slot_order();
    void slot_addOrderResult(int result);

private:
    void setInputsEnabled(bool enabled);

    Ui::SpecialOrderDialog* m_ui;
    WindowBoxes* m_boxes;
    int m_userId = 0;
    int m_kind;
    double m_price = 0.0;
    bool m_waiting = false;
};
