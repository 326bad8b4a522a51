// The refresh interceptor: a request rejected with 401 is repeated once after a token refresh.
#include "application/api_error.h"
#include "roruvidor_api_client.h"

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
    if (!refreshedMeanwhile && !co_await sharedRefresh())
        throw rejection;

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
    }
    throw rejection;
}

QCoro::Task<bool> RoruvIdorApiClient::sharedRefresh()
{
    // Requests rejected while a refresh is under way wait for that one instead of starting their own.
    if (!m_refresh || m_refresh->isReady())
        m_refresh.emplace(refreshForRetry());
    ++m_awaitingRefresh;
    // refreshForRetry catches every failure itself, so the count always comes down again.
    const bool refreshed = co_await *m_refresh;
    --m_awaitingRefresh;
    co_return refreshed;
}

QCoro::Task<bool> RoruvIdorApiClient::refreshForRetry()
{
    bool refreshed = false;
    try {
        co_await refreshSession(m_refreshToken.value_or(QString()));
        refreshed = true;
    } catch (const std::exception &) {
        // Each waiting caller passes its own 401 on.
    }
    if (refreshed)
        co_return true;
    try {
        co_await endSession();
    } catch (const std::exception &) {
    }
    co_return false;
}
