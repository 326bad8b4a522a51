import QtQuick
import Qt5Compat.GraphicalEffects
import RoruvIdor

// A picture of the body. Held back while pictures are blocked (or always for a risky message) until the
// user loads it. Whether the user allowed it comes from outside (`loadAllowed`, kept per message by the
// body's model, so that a block scrolled away and built again keeps it); a press on "Load image" asks
// for it through allowRequested.
Item {
    id: block

    property string url
    property string imageKey
    property bool blockRemoteImages: true
    property bool heldBack: false
    property bool loadAllowed: false
    property bool failed: false
    readonly property int state: ReadingRules.imageState(blockRemoteImages, heldBack, loadAllowed, failed)

    signal allowRequested

    onUrlChanged: failed = false

    implicitHeight: state === RemoteImageState.Shown ? Math.max(picture.height, 1) : placeholder.implicitHeight

    BlockedPlaceholder {
        id: placeholder
        width: parent.width
        visible: block.state !== RemoteImageState.Shown
        url: block.url
        blocked: block.state === RemoteImageState.Blocked
        heldForRisk: block.heldBack && !block.blockRemoteImages
        canLoad: blocked || ReadingRules.failedOffersLoad(block.blockRemoteImages, block.heldBack)
        onLoadRequested: {
            block.failed = false
            block.allowRequested()
        }
    }

    Image {
        id: picture
        objectName: block.imageKey
        visible: block.state === RemoteImageState.Shown
        width: Math.min(implicitWidth, block.width)
        // Exactly the picture's area (narrowed in proportion), so that the rounded mask fits its corners.
        height: implicitWidth > 0 ? Math.round(width * implicitHeight / implicitWidth) : 0
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        cache: false
        // Only fetched once allowed; through the app's guarded network access.
        source: block.state === RemoteImageState.Shown ? block.url : ""
        onStatusChanged: if (status === Image.Error) block.failed = true
        // Rounded corners (radius 14): drawn through the mask of a rounded rectangle once it has arrived.
        // The software renderer has no shader effects: there the picture keeps its square corners.
        layer.enabled: visible && status === Image.Ready && GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: Rectangle {
                width: picture.width
                height: picture.height
                radius: 14
            }
        }
        Accessible.role: Accessible.Graphic
        Accessible.name: block.url
    }
}
