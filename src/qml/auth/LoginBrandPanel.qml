import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The wide layout's left pane on a soft tint of the accent: the brand, the promise and three cards.
Rectangle {
    id: panel

    objectName: "login-brand-panel"
    color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 96)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: column
            width: Math.min(560, flick.width - 96)
            anchors.centerIn: parent
            spacing: 18

            BrandMark {
                size: 110
            }
            Text {
                Layout.fillWidth: true
                Layout.topMargin: 6
                text: qsTr("A calmer inbox with security built in.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 34
                font.weight: Font.Light
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("AI risk analysis, verified senders, and community reports give you clarity before you act.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: RoruvIdorTheme.bodyLargeSize
                // The theme gives line heights as multiples of the text size.
                lineHeightMode: Text.FixedHeight
                lineHeight: RoruvIdorTheme.bodyLargeSize * RoruvIdorTheme.bodyLargeLineHeight
                color: RoruvIdorTheme.appMuted
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            LoginFeatureCard {
                Layout.fillWidth: true
                Layout.topMargin: 8
                icon: "psychology"
                accent: RoruvIdorTheme.danger
                title: qsTr("AI Scam Detection")
                description: qsTr("Explainable risk summaries flag suspicious urgency, lookalike domains, and credential requests.")
            }
            LoginFeatureCard {
                Layout.fillWidth: true
                icon: "verified_user"
                accent: RoruvIdorTheme.safe
                title: qsTr("Verified Senders")
                description: qsTr("Trusted company profiles and domain reputation help separate legitimate mail from impersonation.")
            }
            LoginFeatureCard {
                Layout.fillWidth: true
                icon: "groups"
                accent: RoruvIdorTheme.accent
                title: qsTr("Community Reports")
                description: qsTr("User reports refresh sender reputation and make repeated fraud patterns visible.")
            }
        }
    }
}
