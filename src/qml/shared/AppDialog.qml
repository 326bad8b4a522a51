import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A dialog on the theme's popup surface (see PopupSurface for why not the style's own). The style paints
// the title and the button row in the dialog's colour, which it takes from here. A modal dialog veils the
// window in the theme's scrim: the style's own veil is light in the dark theme.
Dialog {
    Material.background: RoruvIdorTheme.appSurface
    background: PopupSurface {}

    Overlay.modal: Rectangle {
        color: RoruvIdorTheme.scrim
    }
}
