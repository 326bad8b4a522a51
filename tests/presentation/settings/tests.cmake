# The settings and administration panels: their rules, texts and list models in C++.
roruvidor_add_test(test_settings_format SOURCES presentation/settings/test_settings_format.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_settings_rules SOURCES presentation/settings/test_settings_rules.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_settings_texts SOURCES presentation/settings/test_settings_texts.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_settings_list_models SOURCES presentation/settings/test_settings_list_models.cpp
    LIBS roruvidor_presentation)
roruvidor_add_test(test_settings_panel_state SOURCES presentation/settings/test_settings_panel_state.cpp
    LIBS roruvidor_presentation)
# The panel itself over the fake-backed graph, offscreen: layout by width, what administrators see, and
# what every control asks of the controller.
roruvidor_add_test(test_settings_panel_view SOURCES presentation/settings/test_settings_panel_view.cpp
    application/controller_fixture.h LIBS roruvidor_quick_test_support roruvidor_presentationplugin)
roruvidor_add_screen_reader_test(test_settings_panel_view_screen_reader test_settings_panel_view
    providerConnectionShowsItsCode)
# Not a test: a PNG of the panel with sample data, for looking at it (see the file's head).
add_executable(settings_panel_screenshot presentation/settings/settings_panel_screenshot.cpp)
target_link_libraries(settings_panel_screenshot PRIVATE roruvidor_controller_test_support roruvidor_presentation
    roruvidor_presentationplugin roruvidor_infrastructure)
target_include_directories(settings_panel_screenshot PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/application)
roruvidor_target_defaults(settings_panel_screenshot)
