import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A summary figure: icon, label and value on one line, or stacked when compact or narrow.
Rectangle {
    id: chip

    property string icon
    property string label
    property string value
    property bool compact: false
    // The width the chip has to itself; its own width unless a parent says otherwise.
    property real availableWidth: width

    readonly property bool stacked: StatusChipLayout.isStacked(compact, availableWidth)
    readonly property real horizontalPadding: StatusChipLayout.horizontalPadding(compact)
    readonly property real verticalPadding: StatusChipLayout.verticalPadding(compact)
    readonly property int stackedLines: StatusChipLayout.stackedMaximumLines(compact)
    readonly property real labelSize: StatusChipLayout.labelPixelSize(compact)
    readonly property real valueSize: StatusChipLayout.valuePixelSize(compact)

    // The natural one-line width, whatever the form: the form then depends on the width only.
    implicitWidth: oneLine.implicitWidth + 2 * horizontalPadding
    implicitHeight: (stacked ? stackedForm.implicitHeight : oneLine.implicitHeight) + 2 * verticalPadding
    radius: 18
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    RowLayout {
        id: oneLine
        visible: !chip.stacked
        anchors.fill: parent
        anchors.leftMargin: chip.horizontalPadding
        anchors.rightMargin: chip.horizontalPadding
        anchors.topMargin: chip.verticalPadding
        anchors.bottomMargin: chip.verticalPadding
        spacing: RoruvIdorTheme.spacingS

        AppIcon {
            name: chip.icon
            size: 20
            color: RoruvIdorTheme.primary
        }
        // Both texts keep their natural width and give way, down to nothing, when the line is short.
        Text {
            Layout.preferredWidth: implicitWidth
            text: chip.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        Text {
            Layout.preferredWidth: implicitWidth
            text: chip.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font.weight: Font.Light
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.text
        }
        Item {
            Layout.fillWidth: true
        }
    }

    ColumnLayout {
        id: stackedForm
        visible: chip.stacked
        anchors.fill: parent
        anchors.leftMargin: chip.horizontalPadding
        anchors.rightMargin: chip.horizontalPadding
        anchors.topMargin: chip.verticalPadding
        anchors.bottomMargin: chip.verticalPadding
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingS

            AppIcon {
                Layout.alignment: Qt.AlignTop
                name: chip.icon
                size: 20
                color: RoruvIdorTheme.primary
            }
            Text {
                Layout.fillWidth: true
                text: chip.label
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: chip.stackedLines
                font.pixelSize: chip.labelSize
                color: RoruvIdorTheme.appMuted
            }
        }
        Text {
            Layout.fillWidth: true
            text: chip.value
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: chip.stackedLines
            font.weight: Font.Light
            font.pixelSize: chip.valueSize
            color: RoruvIdorTheme.text
        }
    }
}
