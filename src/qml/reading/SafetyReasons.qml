import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The explanation lines of the analysis, at most `lineLimit`, with the pending note while it runs.
ColumnLayout {
    id: reasons

    property int lineLimit: 3
    property bool showHeading: true
    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message

    spacing: 0

    Text {
        visible: reasons.showHeading
        Layout.bottomMargin: 6
        text: qsTr("AI Analysis")
        font.weight: Font.Light
        color: RoruvIdorTheme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    RowLayout {
        objectName: "ai-analysis-pending"
        visible: reasons.message ? reasons.message.analysisPending : false
        Layout.fillWidth: true
        Layout.bottomMargin: 8
        spacing: 8

        BusyIndicator {
            Layout.preferredWidth: 14
            Layout.preferredHeight: 14
            Layout.alignment: Qt.AlignTop
            padding: 0
            running: parent.visible
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("AI analysis is running in the background. Results will update automatically.")
            wrapMode: Text.Wrap
            lineHeight: 1.3
            font.pixelSize: 12
            color: RoruvIdorTheme.appMuted
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }

    Repeater {
        model: reasons.message ? reasons.message.analysis.slice(0, reasons.lineLimit) : []

        RowLayout {
            required property string modelData

            objectName: "ai-analysis-line"
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            spacing: 6

            Text {
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
                text: "•"
                font.pixelSize: 12
                color: RoruvIdorTheme.text
                // A list mark, not a word.
                Accessible.ignored: true
            }

            BodyText {
                Layout.fillWidth: true
                text: parent.modelData
                font.pixelSize: 12
            }
        }
    }
}
