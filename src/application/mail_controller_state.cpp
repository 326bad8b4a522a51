/*
 * Builds the controller around its collaborators and starts the start-up, which runs on by itself
 * after the constructor returns. Every state change goes through publish, which swaps in the new
 * state and signals the views; replaceMessage is the pure list helper the operations use to swap
 * in a newer copy of one message.
 */
#include "mail_controller_state.h"

#include "application/app_preferences_store.h"

#include <QCoro/QCoroTimer>

namespace {
QCoro::Task<> realSleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}
} // namespace

MailControllerState::MailControllerState(MailApiGateway &gateway, AppPreferencesStore &store,
                                         ExternalLinkOpener &linkOpener, FilePicker &filePicker,
                                         SleepFunction sleep, QObject *parent)
    : QObject(parent)
    , m_gateway(gateway)
    , m_store(store)
    , m_linkOpener(linkOpener)
    , m_filePicker(filePicker)
    , m_sleep(sleep ? std::move(sleep) : SleepFunction(&realSleep))
{
    // The returned task is not kept or awaited, so state() still holds the defaults when the
    // constructor returns.
    runStartup();
}

MailControllerState::~MailControllerState()
{
    // An upload still running must not report to a controller that is gone.
    if (m_largeUpload)
        m_largeUpload->setProgressHandler({});
}

void MailControllerState::publish(MailState next)
{
    // The signal is emitted after the swap, so a slot that reads state() sees the new value.
    m_state = std::move(next);
    Q_EMIT stateChanged();
}

QList<MailMessage> MailControllerState::replaceMessage(QList<MailMessage> messages,
                                                       const MailMessage &message)
{
    // Every entry with a matching id is replaced, not only the first; with no match the list comes
    // back unchanged.
    for (MailMessage &candidate : messages) {
        if (candidate.id == message.id)
            candidate = message;
    }
    return messages;
}
