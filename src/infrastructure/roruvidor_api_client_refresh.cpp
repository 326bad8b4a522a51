// The refresh interceptor: a request rejected with 401 is repeated once after a token refresh.
#include "application/api_error.h"
#include "roruvidor_api_client.h"
#include "shared/logging_categories.h"

#include <exception>

bool RoruvIdorApiClient::shouldRefresh(const ApiError &failure, const ApiRequest &request) const
{
    return failure.kind() == ApiError::Kind::Status && failure.statusCode() == 401 &&
           !m_refreshToken.value_or(QString()).isEmpty() && !request.skipAuthRefresh &&
           !request.retriedAfterRefresh;
}

QCoro::Task<ApiResponse> RoruvIdorApiClient::send(ApiRequest request)
{
    std::optional<ApiError> rejection;
    try {
        co_return co_await m_transport.send(request);
    } catch (const ApiError &failure) {
        if (!shouldRefresh(failure, request))
            throw;
        rejection = failure;
    }
    co_return co_await retryWithFreshToken(std::move(request), *rejection);
}

QCoro::Task<ApiResponse> RoruvIdorApiClient::retryWithFreshToken(ApiRequest request, ApiError rejection)
{
    // A refresh that finished while this request was under way has already replaced its token: the
    // request only needs repeating.
    const QString heldToken = m_accessToken.value_or(QString());
    const bool refreshedMeanwhile =
        !request.bearerToken.isEmpty() && !heldToken.isEmpty() && heldToken != request.bearerToken;
    if (!refreshedMeanwhile) {
        const RefreshOutcome refresh = co_await sharedRefresh();
        // A refresh refused ends in the request's own 401; one that could not be done says why (the
        // backend cannot be reached, failed, answered garbage), so nobody takes it for a refusal.
        if (refresh.failure && !refresh.refused)
            std::rethrow_exception(refresh.failure);
        if (!refresh.refreshed)
            throw rejection;
    }

    request.bearerToken = m_accessToken.value_or(QString());
    request.retriedAfterRefresh = true;
    request.receiveTimeout.reset();
    std::optional<ApiError> retryFailure;
    try {
        co_return co_await m_transport.send(request);
    } catch (const ApiError &failure) {
        retryFailure = failure;
    }
    // Refused again with a fresh token: the session is dead. Any other failure is the request's own
    // and keeps the session.
    if (retryFailure->kind() != ApiError::Kind::Status || retryFailure->statusCode() != 401)
        throw *retryFailure;
    try {
        co_await endSession();
    } catch (const std::exception &) {
        qCDebug(lcApi, "the ended session could not be removed from the store");
    }
    throw rejection;
}

QCoro::Task<RoruvIdorApiClient::RefreshOutcome> RoruvIdorApiClient::sharedRefresh()
{
    // Requests rejected while a refresh is under way wait for that one instead of starting their own.
    if (!m_refresh || m_refresh->isReady())
        m_refresh.emplace(refreshForRetry());
    ++m_awaitingRefresh;
    // refreshForRetry catches every failure itself, so the count always comes down again.
    co_await *m_refresh;
    --m_awaitingRefresh;
    // Read at once on resuming: a later refresh replaces it only when that one ends.
    co_return m_refreshOutcome;
}

QCoro::Task<> RoruvIdorApiClient::refreshForRetry()
{
    RefreshOutcome outcome;
    std::optional<AuthSession> refreshed;
    try {
        refreshed = co_await refreshSession(m_refreshToken.value_or(QString()));
    } catch (const ApiError &failure) {
        outcome.failure = std::current_exception();
        outcome.refused = failure.isRefusal();
    } catch (...) {
        // An answer that cannot be read is no refusal.
        outcome.failure = std::current_exception();
    }
    if (refreshed) {
        outcome.refreshed = true;
        // The old refresh token is spent: a stored copy of it would end the session at the next launch.
        if (m_store) {
            try {
                co_await m_store->saveAuthSession(*refreshed);
            } catch (const std::exception &) {
                qCDebug(lcApi, "the refreshed session could not be stored; it lasts for this run");
            }
        }
    } else if (outcome.refused) {
        // Only a backend that turns the refresh token down ends the session. One that cannot be reached,
        // fails or answers garbage leaves it to the next request, once the backend is back.
        try {
            co_await endSession();
        } catch (const std::exception &) {
            qCDebug(lcApi, "the ended session could not be removed from the store");
        }
    }
    // Every waiter reads this one: a task's value can be taken only once.
    m_refreshOutcome = outcome;
}
