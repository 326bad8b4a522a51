/*
 * Keeps the kind and hands the detail on as the what() message.
 */
#include "credential_store_error.h"

CredentialStoreError::CredentialStoreError(Kind kind, const QString &detail)
    : std::runtime_error(detail.toStdString())
    , m_kind(kind)
{}
