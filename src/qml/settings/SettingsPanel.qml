import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// The settings view shown instead of the list and the detail while the settings folder is selected:
// one scrolling page of summary, preferences, notifications, reports, trust lists, storage,
// subscription, about, sign-out, accounts and files, and for administrators the administration panels.
// It keeps no state: every control calls the backend, whose publications rebuild it.
Rectangle {
    id: panel

    readonly property bool narrow: SettingsLayout.isNarrow(width)
    readonly property real padding: SettingsLayout.padding(narrow)
    readonly property bool admin: AdminBackend.available

    objectName: "settings-panel-surface"
    color: RoruvIdorTheme.appSurface

    ConfirmDeleteDialog {
        id: confirmAccountDelete

        property string accountId

        objectName: "confirm-account-delete"
        confirmLabel: qsTr("Remove")
        onAccepted: SettingsBackend.deleteAccount(accountId)
    }
    ConfirmDeleteDialog {
        id: confirmFileDelete

        property string fileId

        objectName: "confirm-file-delete"
        confirmLabel: qsTr("Delete")
        onAccepted: SettingsBackend.deleteStorageFile(fileId)
    }
    OAuthProviderDialog {
        id: providerDialog
        objectName: "settings-provider-dialog"
        onProviderChosen: provider => {
            if (provider)
                SettingsBackend.connectProviderAccount(provider.id)
        }
    }

    function addAccount() {
        SettingsBackend.loadOAuthProviders().then(function (providers) {
            if (!panel.visible)
                return
            providerDialog.providers = providers
            providerDialog.open()
        })
    }

    ScrollView {
        id: scroll
        objectName: "settings-panel-scroll"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: page
            x: panel.padding
            y: panel.padding
            width: scroll.availableWidth - 2 * panel.padding
            spacing: 0

            // 1. Header.
            RowLayout {
                Layout.fillWidth: true
                spacing: 12

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Settings")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 28
                    color: RoruvIdorTheme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                IconAction {
                    objectName: "settings-refresh-icon"
                    visible: panel.narrow
                    iconName: "refresh"
                    tip: qsTr("Refresh")
                    onClicked: SettingsBackend.loadSettings()
                }
                AppButton {
                    objectName: "settings-refresh"
                    visible: !panel.narrow
                    tonal: true
                    iconName: "refresh"
                    text: qsTr("Refresh")
                    Accessible.name: text
                    onClicked: SettingsBackend.loadSettings()
                }
            }

            // 2. Summary chips: a two-column grid of compact chips when narrow, a wrapping row otherwise.
            GridLayout {
                id: chips
                objectName: "settings-summary-chips"
                Layout.fillWidth: true
                Layout.topMargin: 18
                visible: panel.narrow
                columns: 2
                columnSpacing: 12
                rowSpacing: 12

                Repeater {
                    model: summary.chips
                    delegate: StatusChip {
                        required property var modelData
                        objectName: "settings-chip-" + modelData.key
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: SettingsLayout.compactChipHeight()
                        compact: true
                        icon: modelData.icon
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
            Flow {
                objectName: "settings-summary-row"
                Layout.fillWidth: true
                Layout.topMargin: 18
                visible: !panel.narrow
                spacing: 12

                Repeater {
                    model: summary.chips
                    delegate: StatusChip {
                        required property var modelData
                        objectName: "settings-chip-" + modelData.key
                        width: SettingsLayout.summaryChipWidth(implicitWidth, parent.width)
                        icon: modelData.icon
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }
            QtObject {
                id: summary

                readonly property var chips: [{
                            "key": "language",
                            "icon": "translate",
                            "label": qsTr("Language"),
                            "value": SettingsBackend.languageSummary
                        }, {
                            "key": "security",
                            "icon": "shield",
                            "label": qsTr("Security Preferences"),
                            "value": SettingsBackend.securitySummary
                        }, {
                            "key": "theme",
                            "icon": "palette",
                            "label": qsTr("Theme"),
                            "value": SettingsBackend.themeSummary
                        }, {
                            "key": "large-attachment",
                            "icon": "cloud_done",
                            "label": qsTr("Large attachment"),
                            "value": String(SettingsBackend.storageFileCount)
                        }, {
                            "key": "notifications",
                            "icon": "notifications",
                            "label": qsTr("Notifications"),
                            "value": SettingsBackend.unreadNotificationsText
                        }, {
                            "key": "admin",
                            "icon": "admin_panel_settings",
                            "label": qsTr("Admin Dashboard"),
                            "value": SettingsBackend.dataSourceSummary
                        }]
            }

            // 3. Administration overview.
            EmptySettingsRow {
                objectName: "settings-admin-only"
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: !panel.admin
                text: qsTr("Admin analytics are available to administrator accounts only.")
            }
            DashboardGrid {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: panel.admin
                dashboard: AdminBackend.dashboard
            }
            SecurityOperationsOverview {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: panel.admin && AdminBackend.hasStatistics
                dashboard: AdminBackend.dashboard
                operationsStatus: AdminBackend.operationsStatus
                rateLimitText: AdminBackend.rateLimitText
                riskBuckets: AdminBackend.riskBuckets
                reputationRecords: AdminBackend.reputationRecords
                verifiedSenders: AdminBackend.verifiedSenderCount
                trustedDomains: AdminBackend.trustedDomainCount
                usedPercent: AdminBackend.storageUsedPercent
                unreadCount: SettingsBackend.unreadNotificationCount
            }

            // 4. Preferences.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "tune"
                title: qsTr("Preferences")
            }
            PreferencesPanel {
                Layout.fillWidth: true
                Layout.topMargin: 10
                languageCode: SessionBackend.languageCode
                themePreference: SessionBackend.themePreference
                blockRemoteImages: SessionBackend.blockRemoteImages
                confirmExternalLinks: SessionBackend.confirmExternalLinks
                onLanguageChosen: code => SessionBackend.setLocale(code)
                onThemeChosen: preference => SessionBackend.setThemePreference(preference)
                onBlockRemoteImagesToggled: value => SessionBackend.setBlockRemoteImages(value)
                onConfirmExternalLinksToggled: value => SessionBackend.setConfirmExternalLinks(value)
            }

            // 5. Notifications.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "notifications"
                title: qsTr("Security Notifications")
            }
            NotificationPanel {
                Layout.fillWidth: true
                Layout.topMargin: 10
                model: SettingsBackend.notifications
                unreadCountText: SettingsBackend.unreadNotificationsText
                onMarkReadRequested: id => SettingsBackend.markNotificationRead(id)
            }

            // 6. The user's own reports.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "report"
                title: qsTr("Report evidence")
            }
            ReportEvidencePanel {
                objectName: "report-history-panel"
                Layout.fillWidth: true
                Layout.topMargin: 10
                model: SettingsBackend.reportHistory
                emptyText: qsTr("No saved scam report evidence yet.")
            }

            // 7. The review queue.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 14
                visible: panel.admin
                icon: "search"
                title: qsTr("Admin report review")
            }
            ReportEvidencePanel {
                objectName: "report-review-panel"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: panel.admin
                model: AdminBackend.reviewQueue
                emptyText: qsTr("No scam report evidence is waiting for review.")
                onReviewRequested: (id, status) => AdminBackend.reviewScamReport(id, status)
            }

            // 8. Trust lists.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "verified_user"
                title: qsTr("Trust & Verification")
            }
            TrustAndVerificationPanel {
                objectName: "trust-verification-panel"
                Layout.fillWidth: true
                Layout.topMargin: 10
                trustedDomains: SettingsBackend.trustedDomains
                verifiedCompanies: SettingsBackend.verifiedCompanies
                canManage: panel.admin
                onSaveTrustedDomainRequested: (domain, companyName) => SettingsBackend.saveTrustedDomain(domain, companyName)
                onDeleteTrustedDomainRequested: id => SettingsBackend.deleteTrustedDomain(id)
                onSaveVerifiedCompanyRequested: (city, companyName, country, domain, registrationDate, verified) => SettingsBackend.saveVerifiedCompany(city, companyName, country, domain, registrationDate, verified)
                onDeleteVerifiedCompanyRequested: id => SettingsBackend.deleteVerifiedCompany(id)
            }

            // 9. Storage quota.
            StorageQuotaCard {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: SettingsBackend.hasStorageQuota
                quotaLine: SettingsBackend.quotaLine
                usedPercent: SettingsBackend.quotaUsedPercent
            }

            // 10. Subscription.
            SubscriptionCard {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: SettingsBackend.hasSubscription
                planTag: SettingsBackend.subscriptionTag
                planLine: SettingsBackend.subscriptionLine
                plans: SettingsBackend.plans
                onUpgradeRequested: code => SettingsBackend.upgradeSubscription(code)
            }

            // 11. About.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "info"
                title: qsTr("About")
            }
            AppAboutCard {
                Layout.fillWidth: true
                Layout.topMargin: 10
                updateTag: SettingsBackend.updateTag
                downloadButtonText: SettingsBackend.downloadButtonText
                downloadUrl: SettingsBackend.downloadUrl
                onCheckRequested: SettingsBackend.checkForUpdates()
                onDownloadRequested: url => SettingsBackend.openDownload(url)
            }

            // 12. Sign out.
            AppButton {
                id: signOut
                objectName: "settings-sign-out"
                Layout.fillWidth: true
                Layout.topMargin: 22
                topPadding: 16
                bottomPadding: 16
                text: qsTr("Sign out")
                Accessible.name: text
                onClicked: {
                    SessionBackend.signOut()
                    AppRouter.go(AppRouter.loginRoute)
                }
                background: Rectangle {
                    radius: 18
                    color: signOut.down ? RoruvIdorTheme.softAccent(RoruvIdorTheme.danger) : RoruvIdorTheme.appSurface
                    border.width: 1
                    border.color: Qt.rgba(RoruvIdorTheme.danger.r, RoruvIdorTheme.danger.g,
                                          RoruvIdorTheme.danger.b, 0.35)
                }
                contentItem: Row {
                    spacing: 8
                    AppIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "logout"
                        size: 20
                        color: RoruvIdorTheme.danger
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: signOut.text
                        textFormat: Text.PlainText
                        font.pixelSize: RoruvIdorTheme.bodyLargeSize
                        color: RoruvIdorTheme.danger
                    }
                }
            }

            // 13. Accounts header.
            GridLayout {
                Layout.fillWidth: true
                Layout.topMargin: 22
                columns: panel.narrow ? 1 : 2
                rowSpacing: 10
                columnSpacing: 12

                SectionHeader {
                    Layout.fillWidth: true
                    icon: "manage_accounts"
                    title: qsTr("Account Management")
                }
                AppButton {
                    objectName: "settings-add-account"
                    Layout.fillWidth: panel.narrow
                    highlighted: panel.narrow
                    tonal: !panel.narrow
                    iconName: "add"
                    text: qsTr("Add account")
                    Accessible.name: text
                    onClicked: panel.addAccount()
                }
            }
            ProviderApprovalCode {
                objectName: "settings-provider-approval"
                codeObjectName: "settings-provider-code"
                cancelObjectName: "settings-provider-cancel"
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: SettingsBackend.oauthPolling
                code: SettingsBackend.oauthUserCode
                onCancelRequested: SettingsBackend.cancelOAuthSignIn()
            }

            // 14. Accounts.
            EmptySettingsRow {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: accounts.count === 0
                text: qsTr("No linked mail accounts yet.")
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 0

                Repeater {
                    id: accounts
                    model: SettingsBackend.accounts

                    delegate: SettingsRow {
                        id: accountRow

                        required property string itemId
                        required property string email
                        required property string displayName
                        required property bool syncing
                        required property string deleteTooltip

                        Layout.fillWidth: true
                        objectName: "account-row-" + itemId
                        icon: "alternate_email"
                        title: email
                        subtitle: displayName

                        IconAction {
                            objectName: "account-sync-" + accountRow.itemId
                            enabled: !accountRow.syncing
                            busy: accountRow.syncing
                            iconName: "sync"
                            tip: qsTr("Sync account")
                            onClicked: SettingsBackend.syncAccount(accountRow.itemId)
                        }
                        IconAction {
                            objectName: "account-delete-" + accountRow.itemId
                            enabled: !accountRow.syncing
                            iconName: "delete_outline"
                            iconColor: RoruvIdorTheme.danger
                            tip: accountRow.deleteTooltip
                            onClicked: {
                                confirmAccountDelete.accountId = accountRow.itemId
                                confirmAccountDelete.title = qsTr("Remove account %1?").arg(accountRow.email)
                                confirmAccountDelete.message = qsTr("The account is unlinked on the server and its mail is no longer synchronised here.")
                                confirmAccountDelete.open()
                            }
                        }
                    }
                }
            }

            // 15. Storage files.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                icon: "cloud_upload"
                title: qsTr("Storage files")
            }
            EmptySettingsRow {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: files.count === 0
                text: qsTr("No uploaded storage files yet.")
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                spacing: 0

                Repeater {
                    id: files
                    model: SettingsBackend.storageFiles

                    delegate: SettingsRow {
                        id: fileRow

                        required property string itemId
                        required property string fileName
                        required subtitle

                        Layout.fillWidth: true
                        objectName: "storage-file-row-" + itemId
                        icon: "description"
                        title: fileName

                        IconAction {
                            objectName: "storage-file-download-" + fileRow.itemId
                            iconName: "download"
                            iconColor: RoruvIdorTheme.safe
                            tip: qsTr("Download")
                            onClicked: SettingsBackend.downloadStorageFile(fileRow.itemId)
                        }
                        IconAction {
                            objectName: "storage-file-delete-" + fileRow.itemId
                            iconName: "delete_outline"
                            iconColor: RoruvIdorTheme.danger
                            tip: qsTr("Delete storage file")
                            onClicked: {
                                confirmFileDelete.fileId = fileRow.itemId
                                confirmFileDelete.title = qsTr("Delete file %1?").arg(fileRow.fileName)
                                confirmFileDelete.message = qsTr("The file is removed from your storage and its download links stop working.")
                                confirmFileDelete.open()
                            }
                        }
                    }
                }
            }

            // 16. Scam statistics.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: AdminBackend.hasStatistics
                icon: "bar_chart"
                title: qsTr("Scam Statistics")
            }
            RiskBucketPanel {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: AdminBackend.hasStatistics
                subtitle: AdminBackend.statisticsSubtitle
                riskBuckets: AdminBackend.riskBuckets
            }

            // 17. Administrator users.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: users.count > 0
                icon: "group"
                title: qsTr("Admin Users")
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: users.count > 0
                spacing: 0

                Repeater {
                    id: users
                    model: AdminBackend.adminUsers

                    delegate: SettingsRow {
                        required property string email
                        required subtitle

                        Layout.fillWidth: true
                        icon: "person"
                        title: email

                        AppIcon {
                            name: "verified_user"
                            size: 20
                            color: RoruvIdorTheme.safe
                        }
                    }
                }
            }

            // 18. Audit events.
            SectionHeader {
                Layout.fillWidth: true
                Layout.topMargin: 22
                visible: panel.admin
                icon: "checklist"
                title: qsTr("Audit events")
            }
            AuditLogPanel {
                Layout.fillWidth: true
                Layout.topMargin: 10
                visible: panel.admin
                model: AdminBackend.auditLogs
                actionFilter: AdminBackend.auditLogActionFilter
                userEmailFilter: AdminBackend.auditLogUserEmailFilter
                onFilterRequested: (action, userEmail) => AdminBackend.filterAuditLogs(action, userEmail)
                onClearRequested: AdminBackend.clearAuditLogFilter()
            }
            Item {
                Layout.preferredHeight: panel.padding
            }
        }
    }
}
