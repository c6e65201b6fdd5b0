#include "OncePerPass.h"

OncePerPass::OncePerPass(QObject* parent) : QObject(parent) {}

void OncePerPass::request()
{
    m_pending = true;
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(this, &OncePerPass::serve, Qt::QueuedConnection);
}

void OncePerPass::cancel()
{
    m_pending = false;
}

void OncePerPass::serve()
{
    m_queued = false;
    if (!m_pending)
        return;
    m_pending = false;
    emit due();
}
