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
