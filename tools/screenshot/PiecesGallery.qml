import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// The shared pieces side by side, for looking at them in both themes and at several widths.
ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    color: RoruvIdorTheme.appCanvas
    font: RoruvIdorTheme.font
    Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light
    Material.accent: RoruvIdorTheme.primary
    Material.foreground: RoruvIdorTheme.text

    Binding {
        target: RoruvIdorTheme
        property: "preference"
        value: MailController.state.themePreference
    }

    Flickable {
        anchors.fill: parent
        contentHeight: content.implicitHeight + 48

        ColumnLayout {
            id: content
            x: 24
            y: 24
            width: parent.width - 48
            spacing: 20

            Flow {
                Layout.fillWidth: true
                spacing: 24
                BrandMark { size: 110 }
                BrandMark { size: 52 }
                BrandMark { size: 42 }
                BrandMark { size: 38 }
                Text {
                    text: "RoruvIdor"
                    font.pixelSize: 28
                    color: RoruvIdorTheme.text
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 8
                MiniPill { label: "PDF" }
                MiniPill { label: "Image · 2.4 MB" }
                MiniPill { label: "SPF pass" }
                MiniPill { label: "Reported by 3 users" }
                MiniPill { label: "附件 · 安全扫描" }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 10
                Repeater {
                    model: [
                        { icon: "language", label: "Language", value: "English" },
                        { icon: "shield", label: "Security", value: "Remote images blocked" },
                        { icon: "palette", label: "Theme", value: "System" },
                        { icon: "cloud_upload", label: "Large attachment", value: "Up to 1 GB" },
                        { icon: "notifications", label: "Notifications", value: "2 unread" },
                        { icon: "admin_panel_settings", label: "Administration", value: "Signed in as admin" }
                    ]
                    StatusChip {
                        width: Math.min(300, content.width)
                        icon: modelData.icon
                        label: modelData.label
                        value: modelData.value
                    }
                }
            }

            // The layout rule at its edge: 239 stacked, 240 on one line, compact always stacked.
            Flow {
                Layout.fillWidth: true
                spacing: 10
                StatusChip {
                    width: 239
                    icon: "language"
                    label: "Language"
                    value: "English"
                }
                StatusChip {
                    width: 240
                    icon: "language"
                    label: "Language"
                    value: "English"
                }
                StatusChip {
                    width: 260
                    compact: true
                    icon: "security"
                    label: "安全偏好"
                    value: "阻止远程图片 · 外部链接需确认"
                }
            }

            Flow {
                Layout.fillWidth: true
                spacing: 12
                AppIcon { name: "mark_email_unread"; color: RoruvIdorTheme.primary }
                AppIcon { name: "psychology"; color: RoruvIdorTheme.error }
                AppIcon { name: "verified_user"; color: RoruvIdorTheme.secondary }
                AppIcon { name: "groups"; color: RoruvIdorTheme.primary }
                AppIcon { name: "alternate_email"; color: RoruvIdorTheme.appMuted }
                AppIcon { name: "visibility_off"; color: RoruvIdorTheme.appMuted }
                AppIcon { name: "open_in_new"; color: RoruvIdorTheme.primary }
                Rectangle {
                    width: 40
                    height: 40
                    radius: 20
                    color: RoruvIdorTheme.softAccent("#f04444")
                    AppIcon { anchors.centerIn: parent; name: "psychology"; size: 22; color: "#f04444" }
                }
                Button { text: "Material button" }
                Text {
                    text: "Body text · 正文文字 light 300"
                    font.pixelSize: RoruvIdorTheme.bodyMediumSize
                    color: RoruvIdorTheme.text
                }
            }
        }
    }
}
