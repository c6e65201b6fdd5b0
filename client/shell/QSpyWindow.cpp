/*
 * Controls the widget inspector: the radio buttons choose what a double-click edits, and the
 * install button attaches or detaches the spy widget as an event filter. Installing covers the
 * widgets that exist at that moment, so ones created later are not watched until the button
 * installs again. The slots are named on_object_clicked, the pattern that setupUi connects by
 * name, so renaming one breaks its connection.
 */
#include "QSpyWindow.h"

#include "AccountSession.h"
#include "QOrvoClient_MainWindow.h"
#include "QtSpyWidget.h"
#include "ui_QSpyWindow.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFile>

QSpyWindow::QSpyWindow(QWidget* parent)
    : QWidget(parent)
    , m_ui(new Ui::QSpyWindow)
{
    m_ui->setupUi(this);
    // The developer's inspector (the debug switch) stays through logins.
    AccountSession::showsNoAccount(this);
    m_ui->spy_w->setEditMode(QtSpyWidget::EditText);
}

QSpyWindow::~QSpyWindow()
{
    // Filters left on other widgets would reach a deleted object.
    if (m_ui->but_install->isChecked())
        on_but_install_clicked(false);
    delete m_ui;
}

QtSpyWidget* QSpyWindow::spyWidget() const
{
    return m_ui->spy_w;
}

// Leaves out this window and its children because the spy swallows mouse presses, which would make
// the inspector's own buttons unusable.
QList<QWidget*> QSpyWindow::inspectedWidgets() const
{
    QList<QWidget*> widgets;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget != this && !isAncestorOf(widget))
            widgets << widget;
    }
    return widgets;
}

void QSpyWindow::on_rdt_edt_stack_clicked()
{
    m_ui->spy_w->setEditMode(QtSpyWidget::EditStack);
}

void QSpyWindow::on_rdt_edt_stylesheet_clicked()
{
    m_ui->spy_w->setEditMode(QtSpyWidget::EditStyleSheet);
}

void QSpyWindow::on_rdt_edt_text_clicked()
{
    m_ui->spy_w->setEditMode(QtSpyWidget::EditText);
}

void QSpyWindow::on_but_install_clicked(bool checked)
{
    const QList<QWidget*> widgets = inspectedWidgets();
    for (QWidget* widget : widgets) {
        if (checked)
            widget->installEventFilter(m_ui->spy_w);
        else
            widget->removeEventFilter(m_ui->spy_w);
    }
    if (checked)
        qDebug() << QApplication::allWidgets().size() - 1 << "widgets installed spy";
    // On removal this drops the spy's hover state and snapshots. The updates below then repaint
    // the widgets without the frames and pictures drawn over them.
    m_ui->spy_w->setSpyActive(checked);
    for (QWidget* widget : widgets)
        widget->update();
}

void QSpyWindow::on_but_qss_clicked()
{
    QOrvoClient_MainWindow* main = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The cast sets main back to null for a window of another type, so it is set after the
        // loop only if one matched.
        if ((main = qobject_cast<QOrvoClient_MainWindow*>(widget)))
            break;
    }
    if (!main)
        return;
    qDebug() << QStringLiteral("\"%1\"").arg(QDir::currentPath());
    // A relative path resolves against the current directory, which is why that directory is
    // logged first.
    QFile file(m_ui->edt_path->text());
    if (file.exists() && file.open(QIODevice::ReadOnly))
        main->setStyleSheet(QString::fromUtf8(file.readAll()));
    else
        setStyleSheet(QString());
}
