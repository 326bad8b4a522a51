import QtQuick
import QtQuick.Layouts
import RoruvIdor

// Subject and risk badge, sender, and the security panels above the body.
ColumnLayout {
    id: header

    property bool compact: false
    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message

    signal replyRequested
    signal forwardRequested

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        spacing: 12

        BodyText {
            objectName: "mail-detail-subject"
            Layout.fillWidth: true
            text: header.message ? ReadingRules.displayText(header.message.subject) : ""
            font.pixelSize: header.compact ? RoruvIdorTheme.titleLargeSize : RoruvIdorTheme.headlineSize
            Accessible.role: Accessible.Heading
        }

        RiskBadge {
            document: header.document
            Layout.alignment: Qt.AlignTop
        }
    }

    SenderHeader {
        document: header.document
        Layout.topMargin: 18
        Layout.fillWidth: true
        onReplyRequested: header.replyRequested()
        onForwardRequested: header.forwardRequested()
    }

    SenderVerificationPanel {
        document: header.document
        Layout.topMargin: 12
        Layout.fillWidth: true
    }

    AiSafetySummary {
        document: header.document
        Layout.topMargin: 22
        Layout.fillWidth: true
        compact: header.compact
    }

    TrustSignalCards {
        document: header.document
        Layout.topMargin: 14
        Layout.fillWidth: true
    }

    ProtectedContentBanner {
        document: header.document
        Layout.topMargin: 12
        Layout.fillWidth: true
    }

    Item {
        Layout.fillWidth: true
        implicitHeight: 34

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 1
            color: RoruvIdorTheme.appDivider
        }
    }
}
