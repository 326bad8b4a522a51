import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Trusted domains and verified companies, side by side from 760 wide. Only administrators can add
// (through a dialog) and delete entries.
Flow {
    id: panel

    // A TrustedDomainListModel and a VerifiedCompanyListModel.
    property var trustedDomains
    property var verifiedCompanies
    property bool canManage: false

    signal saveTrustedDomainRequested(string domain, string companyName)
    signal deleteTrustedDomainRequested(string id)
    signal saveVerifiedCompanyRequested(string city, string companyName, string country, string domain,
                                        var registrationDate, bool verified)
    signal deleteVerifiedCompanyRequested(string id)

    readonly property real cardWidth: SettingsLayout.trustCardWidth(width)

    spacing: RoruvIdorTheme.spacingM

    // The dialogs exist only while open: their fields are released when they close.
    function showTrustedDomainDialog() {
        trustedDomainDialog.createObject(Overlay.overlay)
    }

    function showVerifiedCompanyDialog() {
        verifiedCompanyDialog.createObject(Overlay.overlay)
    }

    Component {
        id: trustedDomainDialog
        TrustedDomainDialog {
            id: domainDialog
            Component.onCompleted: domainDialog.open()
            onSaveRequested: (domain, companyName) => panel.saveTrustedDomainRequested(domain, companyName)
            onClosed: domainDialog.destroy()
        }
    }
    Component {
        id: verifiedCompanyDialog
        VerifiedCompanyDialog {
            id: companyDialog
            Component.onCompleted: companyDialog.open()
            onSaveRequested: (city, companyName, country, domain, registrationDate, verified) => panel.saveVerifiedCompanyRequested(city, companyName, country, domain, registrationDate, verified)
            onClosed: companyDialog.destroy()
        }
    }

    TrustListCard {
        objectName: "trusted-domains-card"
        width: panel.cardWidth
        icon: "domain_verification"
        title: qsTr("Trusted domains")
        addLabel: qsTr("Add trusted domain")
        addObjectName: "trusted-domain-add"
        emptyText: qsTr("No trusted domains yet.")
        canManage: panel.canManage
        count: domainRows.count
        onAddRequested: panel.showTrustedDomainDialog()

        Repeater {
            id: domainRows
            model: panel.trustedDomains

            delegate: CompactTrustRow {
                id: domainRow

                required property string itemId
                required property string domain
                required property string companyName

                Layout.fillWidth: true
                objectName: "trusted-domain-row-" + domainRow.itemId
                deleteObjectName: "trusted-domain-delete-" + domainRow.itemId
                icon: "shield"
                title: domainRow.domain
                subtitle: domainRow.companyName
                canManage: panel.canManage
                onDeleteRequested: panel.deleteTrustedDomainRequested(domainRow.itemId)
            }
        }
    }

    TrustListCard {
        objectName: "verified-companies-card"
        width: panel.cardWidth
        icon: "business"
        title: qsTr("Verified companies")
        addLabel: qsTr("Add verified company")
        addObjectName: "verified-company-add"
        emptyText: qsTr("No verified companies yet.")
        canManage: panel.canManage
        count: companyRows.count
        onAddRequested: panel.showVerifiedCompanyDialog()

        Repeater {
            id: companyRows
            model: panel.verifiedCompanies

            delegate: CompactTrustRow {
                id: companyRow

                required property string itemId
                required property string domain
                required subtitle
                required property bool verified

                Layout.fillWidth: true
                objectName: "verified-company-row-" + companyRow.itemId
                deleteObjectName: "verified-company-delete-" + companyRow.itemId
                icon: companyRow.verified ? "verified" : "pending"
                title: companyRow.domain
                canManage: panel.canManage
                onDeleteRequested: panel.deleteVerifiedCompanyRequested(companyRow.itemId)
            }
        }
    }
}
