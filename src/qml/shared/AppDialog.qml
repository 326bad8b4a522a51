import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A dialog on the theme's popup surface (see PopupSurface for why not the style's own). The style paints
// the title and the button row in the dialog's colour, which it takes from here.
Dialog {
    Material.background: RoruvIdorTheme.appSurface
    background: PopupSurface {}
}
