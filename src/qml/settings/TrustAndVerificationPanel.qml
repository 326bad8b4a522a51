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

    spacing: 12

    // The dialogs exist only while open: their fields are released when they close.
    function showTrustedDomainDialog() {
        const dialog = trustedDomainDialog.createObject(Overlay.overlay)
        dialog.saveRequested.connect(panel.saveTrustedDomainRequested)
        dialog.closed.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    function showVerifiedCompanyDialog() {
        const dialog = verifiedCompanyDialog.createObject(Overlay.overlay)
        dialog.saveRequested.connect(panel.saveVerifiedCompanyRequested)
        dialog.closed.connect(dialog.destroy)
        dialog.open()
        return dialog
    }

    Component {
        id: trustedDomainDialog
        TrustedDomainDialog {}
    }
    Component {
        id: verifiedCompanyDialog
        VerifiedCompanyDialog {}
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
                required property string itemId
                required property string domain
                required property string companyName

                Layout.fillWidth: true
                objectName: "trusted-domain-row-" + itemId
                deleteObjectName: "trusted-domain-delete-" + itemId
                icon: "shield"
                title: domain
                subtitle: companyName
                canManage: panel.canManage
                onDeleteRequested: panel.deleteTrustedDomainRequested(itemId)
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
                required property string itemId
                required property string domain
                required subtitle
                required property bool verified

                Layout.fillWidth: true
                objectName: "verified-company-row-" + itemId
                deleteObjectName: "verified-company-delete-" + itemId
                icon: verified ? "verified" : "pending"
                title: domain
                canManage: panel.canManage
                onDeleteRequested: panel.deleteVerifiedCompanyRequested(itemId)
            }
        }
    }
}
