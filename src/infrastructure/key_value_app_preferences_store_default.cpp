// The store on the platform's keychain, apart so that what reads and writes the files builds without it.
#include "key_value_app_preferences_store.h"

#include "keychain_credential_store.h"

KeyValueAppPreferencesStore::KeyValueAppPreferencesStore()
    : KeyValueAppPreferencesStore(std::make_unique<KeychainCredentialStore>(), defaultSettingsFilePath(),
                                  defaultDataFolder())
{}
