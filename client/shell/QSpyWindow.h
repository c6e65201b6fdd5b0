#pragma once

#include <QWidget>

class QtSpyWidget;
namespace Ui {
class QSpyWindow;
}

// The widget inspector used for debugging; shown with "-dbg". Its
// "install" button puts the inspector on every other widget of the
// application and takes it off again.
class QSpyWindow : public QWidget
{
    Q_OBJECT
public:
    explicit QSpyWindow(QWidget* parent = nullptr);
    ~QSpyWindow() override;

    QtSpyWidget* spyWidget() const;

private slots:
    void on_rdt_edt_stack_clicked();
    void on_rdt_edt_stylesheet_clicked();
    void on_rdt_edt_text_clicked();
    void on_but_install_clicked(bool checked);
    void on_but_qss_clicked();

private:
    // The application's widgets outside this window.
    QList<QWidget*> inspectedWidgets() const;

    Ui::QSpyWindow* m_ui;
};
